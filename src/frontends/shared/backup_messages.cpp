/*
 * Builds the sentences shown when a backup is refused, offered for restoring or restored. The
 * question and the confirmation share days_text, so both describe the same backup in the same
 * words.
 */
#include "frontends/shared/backup_messages.hpp"

namespace dravelle::frontend {
namespace {

// "12 training days, the last on 3/1/2026"; "no training days yet".
std::string days_text(const BackupSummary& backup) {
  // Returns before last_date is used, since there is no last day to name. The result is a clause
  // without capital or full stop, because the callers set it inside their own sentences.
  if (backup.days == 0) return "no training days yet";
  const std::string count = backup.days == 1 ? std::string("1 training day")
                                             : std::to_string(backup.days) + " training days";
  return count + ", the last on " + backup.last_date;
}

}  // namespace

// Every answer says that nothing was changed, so it fits only a refusal made before the history is
// touched.
std::string refusal_message(BackupRefusal why) {
  switch (why) {
    case BackupRefusal::Empty:
      return "This backup is empty: it holds no training history. Nothing was changed.";
    case BackupRefusal::TooLarge:
      return "This file is too large to be a Dravelle backup. Nothing was changed.";
    case BackupRefusal::NoDates:
      return "This backup is cut short: it has training days but not their dates. Nothing was "
             "changed.";
    case BackupRefusal::NoDailyTotals:
      return "This backup is cut short: it has training days but not their reps. Nothing was "
             "changed.";
    case BackupRefusal::CountsDisagree:
      return "This backup is not whole: its number of training days, its dates and its reps do "
             "not agree. Nothing was changed.";
    case BackupRefusal::BadDate:
      return "This backup is not whole: a training day in it has no valid date. Nothing was "
             "changed.";
    case BackupRefusal::Damaged:
      // Leaves the switch for the general message below, which also serves a value that no case
      // names.
      break;
  }
  return "This file is not a Dravelle backup, or it is damaged. Nothing was changed.";
}

std::string restore_question(const BackupSummary& backup) {
  // For one day this reads "It holds 1 training day, the last on 3/1/2026."
  return "Replace your training history with this backup? It holds " + days_text(backup) +
         ". Your current history is kept as a copy beside it.";
}

std::string restored_message(const BackupSummary& backup) {
  return "Your training history was restored: " + days_text(backup) + ".";
}

}  // namespace dravelle::frontend
