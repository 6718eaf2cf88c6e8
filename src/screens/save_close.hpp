// Closing the save file at the end of a screen's action.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "storage/save_file.hpp"

namespace dravelle {

/// Closes `file`; a failed write is kept from the user but left in the debug log, naming
/// `action` ("the day's record"), so that lost progress can be traced.
inline void close_or_log(SaveFile& file, Log& log, std::string_view action) {
  if (file.close() == WriteResult::Failed) {
    log.line("savedata.ini: could not save " + std::string(action));
  }
}

}  // namespace dravelle
