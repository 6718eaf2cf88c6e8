// A backup of the training history is the save file's own text. One taken on a phone restores on
// the desktop and back; one that the loader would not take as it is, is refused whole.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace dravelle {

/// What a backup holds, as the save file's own loader reads it.
struct BackupSummary {
  int days = 0;           ///< training days in its history
  std::string last_date;  ///< the date text of its newest day; "None" when it has none
};
/// Why a backup is refused.
enum class BackupRefusal { Empty, TooLarge, Damaged };
/// Reads `bytes` as a stored save file is read: a summary, or why it is refused. A file the
/// loader would have to set aside (damaged, duplicate keys, unreadable values, NUL bytes, ...)
/// is refused.
std::variant<BackupSummary, BackupRefusal> inspect_backup(std::string_view bytes);

}  // namespace dravelle
