// The done-for-today screen: closes a rated day that finished no level.
#pragma once

#include <string>

#include "screens/end_of_day_screen.hpp"

namespace dravelle {

/// Follows every rating but too easy at stage 3; Continue leads to the record pages.
class DayDoneControl final : public EndOfDayScreen {
 public:
  explicit DayDoneControl(AppContext& context) : EndOfDayScreen(context, Sharing::NotOffered) {}

  [[nodiscard]] std::string_view name() const override { return "day_done_control"; }
  [[nodiscard]] std::string title() const override { return "Today's training is done"; }

 private:
  [[nodiscard]] std::string message() const override;
};

}  // namespace dravelle
