#include "screens/day_done_control.hpp"

namespace dravelle {

std::string DayDoneControl::message() const {
  // The screen says the feedback was stored only when it was: after a failed save the day and
  // the rating wait in memory for the next save that works.
  if (!context_.storage.all_saved()) {
    return "You're done for today!\r\n"
           "Your feedback could not be saved yet; Dravelle\r\n"
           "will try again. Remember to take a day of rest\r\n"
           "before your next training day.\r\n"
           "\r\n"
           "To SPEED UP your progress, download our FULL version.";
  }
  return "You're done for today!\r\n"
         "Your feedback has been stored to adapt the program\r\n"
         "to your preferences. Remember to take a day of rest\r\n"
         "before your next training day.\r\n"
         "\r\n"
         "To SPEED UP your progress, download our FULL version.";
}

}  // namespace dravelle
