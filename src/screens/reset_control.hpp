// The reset confirmation: wipe all stored progress, or go back to the start untouched.
#pragma once

#include <string>

#include "screen_base/screen.hpp"

namespace dravelle {

/// The confirmation's buttons.
enum class ResetAction { ResetEverything, MainMenu };

/// Created by the settings screen's Reset Everything; both its buttons restart the app.
class ResetControl final : public BandScreen<ResetAction> {
 public:
  explicit ResetControl(AppContext& context);

  [[nodiscard]] std::string_view name() const override { return "reset_control"; }
  [[nodiscard]] std::string title() const override { return "Reset everything?"; }
  void on_draw(DrawList& draw) override;

 private:
  void on_action(const ResetAction& action) override;
};

}  // namespace dravelle
