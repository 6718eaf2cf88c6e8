// The reset confirmation: wipe all stored progress, or go back to the start untouched.
#pragma once

#include "app/app_context.hpp"

namespace dravelle {

/// Created by the settings screen's Reset Everything; both its buttons restart the app.
class ResetControl final : public Controller {
 public:
  explicit ResetControl(AppContext& context) : Controller(context.runtime), context_(context) {}

  [[nodiscard]] std::string_view name() const override { return "reset_control"; }
  /// Starts the input delay.
  void on_create() override;
  void on_timer(int index) override;
  void on_tap(Tap tap) override;
  void on_draw(DrawList& draw) override;

 private:
  AppContext& context_;
  int con_ = 0;
};

}  // namespace dravelle
