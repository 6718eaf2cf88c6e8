#include "storage/backup.hpp"

#include <algorithm>

#include "storage/ini_document.hpp"
#include "storage/save_keys.hpp"

namespace dravelle {
namespace {

// One training day every day for a hundred years: a history longer than that was not trained.
constexpr int kMostDays = 36'525;

}  // namespace

std::variant<BackupSummary, BackupRefusal> inspect_backup(std::string_view bytes) {
  if (bytes.size() > save_keys::kMaxFileSize) return BackupRefusal::TooLarge;
  // The codec skips a line with a NUL byte as damage; a NUL anywhere is refused all the same.
  if (bytes.find('\0') != std::string_view::npos) return BackupRefusal::Damaged;
  const ini::Document document = ini::Document::parse(bytes);
  if (!save_keys::is_clean(document)) return BackupRefusal::Damaged;
  int keys = 0;
  int history = 0;
  document.for_each([&](const std::string& section, const std::string&, const std::string&) {
    ++keys;
    if (section == save_keys::kDates || section == save_keys::kDailyTotals) ++history;
  });
  // An empty text reads as a fresh install: restoring it would only wipe the history.
  if (keys == 0) return BackupRefusal::Empty;
  const int days = save_keys::day(document);
  if (days > kMostDays || history > 2 * kMostDays) return BackupRefusal::TooLarge;
  return BackupSummary{days, days > 0 ? save_keys::date(document, days - 1) : std::string(kNoDate)};
}

}  // namespace dravelle
