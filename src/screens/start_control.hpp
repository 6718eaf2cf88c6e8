// The start screen: the title, the animated icon and the six-button menu.
#pragma once

#include "app/app_context.hpp"

namespace dravelle {

/// The controller of rm_start; created at launch, on every return to the room and after a restart.
class StartControl final : public Controller {
 public:
  explicit StartControl(AppContext& context) : Controller(context.runtime), context_(context) {}

  [[nodiscard]] std::string_view name() const override { return "start_control"; }
  void on_create() override;
  void on_timer(int index) override;
  void on_update() override;
  void on_tap(Tap tap) override;
  void on_draw(DrawList& draw) override;

 private:
  AppContext& context_;
  int con_ = 0;
  int icon_ticks_ = 0;
};

}  // namespace dravelle
