// What the user is told about a backup of the training history, in every front end.
#pragma once

#include <string>

#include "storage/backup.hpp"

namespace dravelle::frontend {

/// Why a file was not taken as a backup; it also says that nothing was changed.
[[nodiscard]] std::string refusal_message(BackupRefusal why);
/// The question before a backup replaces the history: its training days and its last date.
[[nodiscard]] std::string restore_question(const BackupSummary& backup);
/// The line after a backup has replaced the history.
[[nodiscard]] std::string restored_message(const BackupSummary& backup);

}  // namespace dravelle::frontend
