/*
 * Supplies a fixed closing text; unlike the level screen's message, it reads no global state.
 */
#include "screens/program_done_control.hpp"

namespace dravelle {

std::string ProgramDoneControl::message() const {
  return "Congratulations! \r\n"
         "You have justed completed our 8 level program.\r\n"
         "To continue training, download our FULL version.";
}

}  // namespace dravelle
