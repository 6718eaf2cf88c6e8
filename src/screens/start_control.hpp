// The start screen: the title, the animated icon and the six-button menu.
#pragma once

#include <string>

#include "screen_base/screen.hpp"

namespace dravelle {

/// The start menu's buttons.
enum class StartAction { Training, CompanionApp, Videos, Record, Settings, MoreApps };

/// The controller of rm_start; created at launch, on every return to the room and after a restart.
class StartControl final : public BandScreen<StartAction> {
 public:
  explicit StartControl(AppContext& context);

  [[nodiscard]] std::string_view name() const override { return "start_control"; }
  [[nodiscard]] std::string title() const override { return "Start"; }
  void on_update() override;
  void on_updates(std::uint64_t frames) override;
  /// Until the icon's next picture.
  [[nodiscard]] std::uint64_t still_frames() const override;
  void on_draw(DrawList& draw) override;

 private:
  void on_open() override;
  void on_action(const StartAction& action) override;

  int icon_ticks_ = 0;
};

}  // namespace dravelle
