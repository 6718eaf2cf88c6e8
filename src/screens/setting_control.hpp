// The settings screen: difficulty and level chosen by hand, stored at once.
#pragma once

#include "app/app_context.hpp"

namespace dravelle {

/// The controller of rm_setting. Takes taps from its first frame: it has no input delay.
class SettingControl final : public Controller {
 public:
  explicit SettingControl(AppContext& context) : Controller(context.runtime), context_(context) {}

  [[nodiscard]] std::string_view name() const override { return "setting_control"; }
  /// Loads the stored progress code.
  void on_create() override;
  void on_tap(Tap tap) override;
  void on_draw(DrawList& draw) override;

 private:
  void choose(ProgressCode code);

  AppContext& context_;
};

}  // namespace dravelle
