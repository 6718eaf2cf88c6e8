#include "screens/day_done_control.hpp"

namespace dravelle {

std::string DayDoneControl::message() const {
  // The screen says the feedback was stored only once it is: while the day or the rating waits
  // for a busy or failing disk, it says so, and it says what the notice said when there is no
  // folder to save in at all.
  const SaveStorage& storage = context_.storage;
  if (storage.all_saved()) {
    return "You're done for today!\r\n"
           "Your feedback has been stored to adapt the program\r\n"
           "to your preferences. Remember to take a day of rest\r\n"
           "before your next training day.\r\n"
           "\r\n"
           "To SPEED UP your progress, download our FULL version.";
  }
  // A write still committing, or a lock held a moment by another copy, is no failure: until it
  // is one or the other, the screen says only that the day is done.
  if (storage.saving()) return "You're done for today!";
  if (storage.problem() == SaveProblem::NoFolder) {
    return "You're done for today!\r\n"
           "Dravelle has no data folder, so your feedback\r\n"
           "is not saved this time. Remember to take a day\r\n"
           "of rest before your next training day.\r\n"
           "\r\n"
           "To SPEED UP your progress, download our FULL version.";
  }
  return "You're done for today!\r\n"
         "Your feedback could not be saved yet; Dravelle\r\n"
         "will try again. Remember to take a day of rest\r\n"
         "before your next training day.\r\n"
         "\r\n"
         "To SPEED UP your progress, download our FULL version.";
}

}  // namespace dravelle
