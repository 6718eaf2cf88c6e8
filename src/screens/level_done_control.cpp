#include "screens/level_done_control.hpp"

namespace dravelle {

// The level shown is the one just finished: the global level is still the day's.
std::string LevelDoneControl::message() const {
  return "Congratulations! \r\nYou've already completed Level " +
         std::to_string(context_.globals.level) +
         " !\r\nTo SPEED UP your progress, download our FULL version.";
}

}  // namespace dravelle
