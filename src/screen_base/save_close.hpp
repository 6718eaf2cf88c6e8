// Saving at the end of a screen's action, and what the user is told when a save could not be
// made: the one place that words those messages.
#pragma once

#include <string>
#include <string_view>

#include "screen_base/app_context.hpp"
#include "storage/save_file.hpp"

namespace dravelle {

/// The message box for the first of a run of failed saves: what went wrong, and whether the
/// app will try again.
[[nodiscard]] std::string failure_message(SaveProblem problem);

/// What the user is told once when the data folder was found deleted and made again.
[[nodiscard]] std::string folder_remade_message();

/// What the user is told at quit when some of the run's training could not be saved but is kept
/// in a pending file, for the next start.
[[nodiscard]] std::string kept_message(SaveProblem problem);

/// What the user is told at quit when some of the run's training could not be saved.
[[nodiscard]] std::string quit_message(SaveProblem problem);

/// Runs `action` on the save file. A failed write goes into the debug log, naming `what` ("the
/// day's record"), so that lost progress can be traced; the first of a run of failures is also
/// shown to the user in a message box that does not block. An action held because another copy
/// of the app has the file is logged and shown only when that lasts (see keep_saving). Without a
/// data folder nothing can be saved all run long: that is logged once, not at every action.
void save_or_report(AppContext& context, SaveAction action, std::string_view what);

/// Once a frame: tries the held saves again, and tells the user once another copy of the app
/// has kept the file for about two seconds.
void keep_saving(SaveStorage& storage, Platform& platform);

}  // namespace dravelle
