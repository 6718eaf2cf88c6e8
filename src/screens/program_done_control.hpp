// The programme-completed screen: closes the day that finished level 8.
#pragma once

#include "screens/end_of_day_screen.hpp"

namespace dravelle {

/// Follows too easy at stage 3 of level 8.
class program_done_control final : public end_of_day_screen {
 public:
  explicit program_done_control(AppContext& context) : end_of_day_screen(context, true) {}

  [[nodiscard]] std::string_view name() const override { return "program_done_control"; }

 private:
  [[nodiscard]] std::string message() const override;
};

}  // namespace dravelle
