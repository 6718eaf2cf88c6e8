// A backup of the training history is the save file's own text. One taken on a phone restores on
// the desktop and back; one that the loader would not take as it is, or whose history is not
// whole, is refused whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "storage/ini_document.hpp"

namespace dravelle {

/// What a backup holds, as the save file's own loader reads it.
struct BackupSummary {
  int days = 0;           ///< training days in its history
  std::string last_date;  ///< the date text of its newest day; "None" when it has none
};
/// Why a backup is refused.
enum class BackupRefusal {
  Empty,
  TooLarge,
  Damaged,
  NoDates,         ///< training days, but no "Date" section: cut short before it
  NoDailyTotals,   ///< training days, but no "Dailytotal" section: cut short before it
  CountsDisagree,  ///< "Day", the dates and the daily totals are not as many of each
  BadDate,         ///< a training day's date is no calendar date
};
/// Reads `bytes` as a stored save file is read: a summary, or why it is refused. A file the
/// loader would have to set aside (damaged, duplicate keys, unreadable values, NUL bytes, ...)
/// is refused, and so is one whose history is not whole (see history_fault).
std::variant<BackupSummary, BackupRefusal> inspect_backup(std::string_view bytes);
/// Reads the stored save file's `bytes` for a backup of it: refused only when the loader would
/// set it aside or it holds nothing, so that every history the app can load is backed up as it
/// is, however long, and whole or not.
std::variant<BackupSummary, BackupRefusal> inspect_saved(std::string_view bytes);
/// Whether the history in `document` is whole: "Day" days, the dates and the daily totals under
/// the indexes 0 to Day - 1 and no others, every date a calendar date in the app's own form
/// ("3/1/2026"). Nothing when it is; otherwise what is wrong, the first section missing first.
std::optional<BackupRefusal> history_fault(const ini::Document& document);

}  // namespace dravelle
