// Closing the save file at the end of a screen's action.
#pragma once

#include <string>
#include <string_view>

#include "screen_base/app_context.hpp"
#include "storage/save_file.hpp"

namespace dravelle {

/// Closes `file`. A failed write goes into the debug log, naming `action` ("the day's record"),
/// so that lost progress can be traced; the first of a run of failures is also shown to the
/// user in a message box that does not block, saying what went wrong. Without a data folder
/// nothing can be saved all run long: that is logged once, not at every action.
inline void close_or_report(SaveFile& file, AppContext& context, std::string_view action) {
  if (file.close() == WriteResult::Ok) return;
  const auto notice = context.storage.take_failure_notice();
  if (notice || context.storage.problem() != SaveProblem::NoFolder) {
    context.platform.log.line("savedata.ini: could not save " + std::string(action));
  }
  if (notice) context.platform.dialogs.message_box(*notice);
}

}  // namespace dravelle
