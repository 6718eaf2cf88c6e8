// The settings screen: difficulty and level chosen by hand, stored at once.
#pragma once

#include <string>

#include "core/progress_code.hpp"
#include "screen_base/screen.hpp"

namespace dravelle {

/// What a settings button is.
enum class SettingKind { MainMenu, Difficulty, Level, ResetEverything };

/// What a settings button does; `digit` is the difficulty or level it chooses.
struct SettingAction {
  SettingKind kind;
  int digit = 0;
};

/// The controller of rm_setting. Takes taps from its first frame: it has no input delay.
class SettingControl final : public BandScreen<SettingAction> {
 public:
  explicit SettingControl(AppContext& context);

  [[nodiscard]] std::string_view name() const override { return "setting_control"; }
  [[nodiscard]] std::string title() const override { return "Settings"; }
  void on_draw(DrawList& draw) override;

 private:
  /// Loads the stored progress code.
  void on_open() override;
  void on_action(const SettingAction& action) override;
  void choose(ProgressCode code);
};

}  // namespace dravelle
