// The programme-completed screen: closes the day that finished level 8.
#pragma once

#include <string>

#include "screens/end_of_day_screen.hpp"

namespace dravelle {

/// Follows too easy at stage 3 of level 8.
class ProgramDoneControl final : public EndOfDayScreen {
 public:
  explicit ProgramDoneControl(AppContext& context) : EndOfDayScreen(context, Sharing::Offered) {}

  [[nodiscard]] std::string_view name() const override { return "program_done_control"; }
  [[nodiscard]] std::string title() const override { return "Programme done"; }

 private:
  [[nodiscard]] std::string message() const override;
};

}  // namespace dravelle
