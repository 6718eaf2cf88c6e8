// The level-completed screen: closes the day that finished a level.
#pragma once

#include <string>

#include "screens/end_of_day_screen.hpp"

namespace dravelle {

/// Follows too easy at stage 3 of levels 1 to 7; shows the level just finished.
class LevelDoneControl final : public EndOfDayScreen {
 public:
  explicit LevelDoneControl(AppContext& context) : EndOfDayScreen(context, Sharing::Offered) {}

  [[nodiscard]] std::string_view name() const override { return "level_done_control"; }
  [[nodiscard]] std::string title() const override { return "Level done"; }

 private:
  [[nodiscard]] std::string message() const override;
};

}  // namespace dravelle
