#include "screens/day_done_control.hpp"

namespace dravelle {

std::string DayDoneControl::message() const {
  return "You're done for today!\r\n"
         "Your feedback has been stored to adapt the program\r\n"
         "to your preferences. Remember to take a day of rest\r\n"
         "before your next training day.\r\n"
         "\r\n"
         "To SPEED UP your progress, download our FULL version.";
}

}  // namespace dravelle
