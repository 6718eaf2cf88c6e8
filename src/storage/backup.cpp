#include "storage/backup.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>

#include "storage/ini_document.hpp"
#include "storage/save_keys.hpp"

namespace dravelle {
namespace {

// One training day every day for a hundred years: a history longer than that was not trained.
constexpr int kMostDays = 36'525;

// A plain decimal number without leading zeros, within [low, high]; nothing else.
bool plain_number(std::string_view text, int low, int high, int& value) {
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// "D/M/YYYY" as the app writes it, and a day that the calendar has.
bool is_calendar_date(std::string_view text) {
  const std::size_t first = text.find('/');
  const std::size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
  if (second == std::string_view::npos) return false;
  int day = 0;
  int month = 0;
  int year = 0;
  if (!plain_number(text.substr(0, first), 1, 31, day) ||
      !plain_number(text.substr(first + 1, second - first - 1), 1, 12, month) ||
      !plain_number(text.substr(second + 1), 1, 9999, year)) {
    return false;
  }
  constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// The count of keys in `section` if each is a training-day index below `days`; -1 otherwise.
int indexes_below(const ini::Document& document, std::string_view section, int days) {
  int count = 0;
  bool all_below = true;
  document.for_each([&](const std::string& name, const std::string& key, const std::string&) {
    if (name != section) return;
    int index = 0;
    all_below = all_below && plain_number(key, 0, days - 1, index);
    ++count;
  });
  return all_below ? count : -1;
}

// What the loader makes of `bytes`, before any check of the history: the document, or why not.
std::variant<ini::Document, BackupRefusal> load(std::string_view bytes) {
  if (bytes.size() > save_keys::kMaxFileSize) return BackupRefusal::TooLarge;
  // The codec skips a line with a NUL byte as damage; a NUL anywhere is refused all the same.
  if (bytes.find('\0') != std::string_view::npos) return BackupRefusal::Damaged;
  ini::Document document = ini::Document::parse(bytes);
  if (!save_keys::is_clean(document)) return BackupRefusal::Damaged;
  bool any = false;
  document.for_each(
      [&any](const std::string&, const std::string&, const std::string&) { any = true; });
  // An empty text reads as a fresh install: restoring it would only wipe the history.
  if (!any) return BackupRefusal::Empty;
  return document;
}

BackupSummary summary_of(const ini::Document& document) {
  const int days = save_keys::day(document);
  return BackupSummary{days, days > 0 ? save_keys::date(document, days - 1) : std::string(kNoDate)};
}

}  // namespace

std::optional<BackupRefusal> history_fault(const ini::Document& document) {
  // A stored "Day" that is no count was refused as damage before; absent, it is 0.
  const int days = save_keys::day(document);
  const int dates = indexes_below(document, save_keys::kDates, days);
  const int totals = indexes_below(document, save_keys::kDailyTotals, days);
  if (days > 0 && dates == 0) return BackupRefusal::NoDates;
  if (days > 0 && totals == 0) return BackupRefusal::NoDailyTotals;
  // Keys are unique in a section, so as many keys as days, each below Day, are each index once.
  if (dates != days || totals != days) return BackupRefusal::CountsDisagree;
  bool dated = true;
  document.for_each(
      [&dated](const std::string& section, const std::string&, const std::string& value) {
        dated = dated && (section != save_keys::kDates || is_calendar_date(value));
      });
  if (!dated) return BackupRefusal::BadDate;
  return std::nullopt;
}

std::variant<BackupSummary, BackupRefusal> inspect_backup(std::string_view bytes) {
  auto loaded = load(bytes);
  if (const auto* refusal = std::get_if<BackupRefusal>(&loaded)) return *refusal;
  const ini::Document& document = std::get<ini::Document>(loaded);
  int history = 0;
  document.for_each([&](const std::string& section, const std::string&, const std::string&) {
    if (section == save_keys::kDates || section == save_keys::kDailyTotals) ++history;
  });
  if (save_keys::day(document) > kMostDays || history > 2 * kMostDays) {
    return BackupRefusal::TooLarge;
  }
  if (const auto fault = history_fault(document)) return *fault;
  return summary_of(document);
}

std::variant<BackupSummary, BackupRefusal> inspect_saved(std::string_view bytes) {
  auto loaded = load(bytes);
  if (const auto* refusal = std::get_if<BackupRefusal>(&loaded)) return *refusal;
  return summary_of(std::get<ini::Document>(loaded));
}

}  // namespace dravelle
