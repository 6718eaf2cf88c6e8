#include "storage/save_keys.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "core/clock.hpp"
#include "core/number_text.hpp"

namespace dravelle {
namespace save_keys {
namespace {

constexpr int kDefaultTotal = 0;
constexpr int kDefaultDay = 0;
constexpr int kDefaultFirstTime = 1;
constexpr int kDefaultDailyTotal = 0;

// Dates are short; anything longer was not written by the app.
constexpr std::size_t kMaxDateSize = 64;

// The bounds are doubles so that to_int can compare before it converts.
struct IntRange {
  double low;
  double high;
};
constexpr IntRange kCounts{0.0, kCountLimit};
constexpr IntRange kSigned{-kCountLimit, kCountLimit};

/// The text of a training-day index, in a buffer on the stack.
class IndexText {
 public:
  // 16 characters hold any 32-bit int, the longest being "-2147483648" with 11. No terminating
  // zero is written, so the size marks the end.
  explicit IndexText(int index) {
    const auto result = std::to_chars(buffer_.data(), buffer_.data() + buffer_.size(), index);
    size_ = static_cast<std::size_t>(result.ptr - buffer_.data());
  }
  // Points into this object: a view taken from a temporary lasts only to the end of the full
  // expression, which is enough for a find or set call.
  [[nodiscard]] std::string_view view() const { return {buffer_.data(), size_}; }

 private:
  std::array<char, 16> buffer_{};
  std::size_t size_ = 0;
};

std::string number_text(int value) {
  return std::string(IndexText(value).view());
}

/// A stored number, or nothing when the text is not exactly one finite number.
std::optional<double> number(const ini::Document& document, std::string_view section,
                             std::string_view key) {
  const std::string* text = document.find(section, key);
  if (text == nullptr) return std::nullopt;
  return parse_double(*text);
}

int to_int(double value, IntRange range) {
  const double whole = std::trunc(value);
  return static_cast<int>(whole < range.low ? range.low : whole > range.high ? range.high : whole);
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

/// Whether the eight bytes of `word` are each from ' ' to '~'.
bool is_printable_word(std::uint64_t word) {
  const std::uint64_t below_space = (word - 0x20 * kEveryByte) & ~word;
  const std::uint64_t del = word ^ (0x7F * kEveryByte);
  const std::uint64_t is_del = (del - kEveryByte) & ~del;
  return ((word | below_space | is_del) & kHighBits) == 0;
}

/// Whether every byte of `text` is from ' ' to '~': eight at a time, the last eight overlapping.
bool is_printable_ascii(std::string_view text) {
  if (text.size() < 8) {
    return std::all_of(text.begin(), text.end(), [](char c) {
      return static_cast<unsigned char>(static_cast<unsigned char>(c) - 0x20) < 0x5F;
    });
  }
  std::uint64_t word = 0;
  for (std::size_t at = 0; at + 8 < text.size(); at += 8) {
    std::memcpy(&word, text.data() + at, sizeof word);
    if (!is_printable_word(word)) return false;
  }
  std::memcpy(&word, text.data() + text.size() - 8, sizeof word);
  return is_printable_word(word);
}

/// Whether a date text can be drawn: short, UTF-8, no control characters.
bool is_showable_date(const std::string& text) {
  if (text.size() > kMaxDateSize) return false;
  // Printable ASCII, as every date the app writes is.
  if (is_printable_ascii(text)) return true;
  bool ascii = true;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
    ascii = ascii && byte < 0x80;
  }
  return ascii || ini::is_valid_utf8(text);
}

/// Whether `text` is exactly one finite number; a count is told without reading its value.
bool is_number(const std::string& text) {
  const bool count = !text.empty() && text.size() <= 15 &&
                     std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c - '0') <= 9; });
  return count || parse_double(text).has_value();
}

/// A count of days is a whole number of 0 or more; -0 counts as 0.
bool is_day_count(const std::string& text) {
  const auto value = parse_double(text);
  return value && *value >= 0.0 && std::trunc(*value) == *value;
}

/// The count of training days recorded from index 0 on, in either section.
int recorded_days(const ini::Document& document) {
  int index = 0;
  while (index < kCountLimit && (document.find(kDates, IndexText(index).view()) != nullptr ||
                                 document.find(kDailyTotals, IndexText(index).view()) != nullptr)) {
    ++index;
  }
  return index;
}

double clamped_days(double value) {
  static const double earliest = from_civil(CivilTime{1, 1, 1, 0, 0, 0.0}).days;
  static const double latest = from_civil(CivilTime{9999, 12, 31, 23, 59, 59.0}).days;
  return std::clamp(value, earliest, latest);
}

}  // namespace

namespace {

enum class SectionKind { Save, DailyTotals, Dates, Other };

SectionKind kind_of(std::string_view section) {
  if (section == kSave) return SectionKind::Save;
  if (section == kDailyTotals) return SectionKind::DailyTotals;
  if (section == kDates) return SectionKind::Dates;
  return SectionKind::Other;
}

bool is_readable_in(SectionKind section, std::string_view key, const std::string& value) {
  switch (section) {
    case SectionKind::Save: {
      if (key == kDay) return is_day_count(value);
      const bool number =
          key == kProgress || key == kTotal || key == kFirstTime || key == kNextWorkout;
      return !number || parse_double(value).has_value();
    }
    case SectionKind::DailyTotals:
      return is_number(value);
    case SectionKind::Dates:
      return is_showable_date(value);
    case SectionKind::Other:
      break;
  }
  return true;
}

}  // namespace

bool is_readable(std::string_view section, std::string_view key, const std::string& value) {
  return is_readable_in(kind_of(section), key, value);
}

bool is_clean(const ini::Document& document) {
  if (document.damaged() || document.had_duplicate_keys()) return false;
  bool readable = true;
  // The entries come section by section: each section's name is told apart once.
  const std::string* last = nullptr;
  SectionKind kind = SectionKind::Other;
  document.for_each(
      [&](const std::string& section, const std::string& key, const std::string& value) {
        if (&section != last) {
          last = &section;
          kind = kind_of(section);
        }
        readable = readable && is_readable_in(kind, key, value);
      });
  return readable;
}

void drop_unreadable_values(ini::Document& document) {
  const std::string* stored_day = document.find(kSave, kDay);
  const bool day_unreadable = stored_day != nullptr && !is_day_count(*stored_day);
  // Counted before the erase: an unreadable entry still marks a recorded day, and its removal
  // could leave a gap that ends the count early.
  const int days = day_unreadable ? recorded_days(document) : 0;
  document.erase_if([](const std::string& section, const std::string& key,
                       const std::string& value) { return !is_readable(section, key, value); });
  if (day_unreadable) (void)document.set(kSave, kDay, number_text(days));
}

ProgressCode progress(const ini::Document& document) {
  const auto value = number(document, kSave, kProgress);
  return value ? ProgressCode(to_int(*value, kSigned)) : kFirstCode;
}

int total(const ini::Document& document) {
  const auto value = number(document, kSave, kTotal);
  return value ? to_int(*value, kCounts) : kDefaultTotal;
}

// An absent "Day" is 0 even if days are recorded; only a present but unusable one is recounted, to
// the same number drop_unreadable_values would store.
int day(const ini::Document& document) {
  const std::string* text = document.find(kSave, kDay);
  if (text == nullptr) return kDefaultDay;
  if (!is_day_count(*text)) return recorded_days(document);
  return to_int(*parse_double(*text), kCounts);
}

int first_time(const ini::Document& document) {
  const auto value = number(document, kSave, kFirstTime);
  return value ? to_int(*value, kSigned) : kDefaultFirstTime;
}

// Without a usable value the result is the current time, so it moves on from call to call.
DateTime next_workout(const ini::Document& document, const Clock& clock) {
  const auto value = number(document, kSave, kNextWorkout);
  if (!value) return clock.now();
  return DateTime{clamped_days(*value)};
}

std::string date(const ini::Document& document, int index) {
  const std::string* text = document.find(kDates, IndexText(index).view());
  return text != nullptr && is_showable_date(*text) ? *text : std::string(kNoDate);
}

int daily_total(const ini::Document& document, int index) {
  const auto value = number(document, kDailyTotals, IndexText(index).view());
  return value ? to_int(*value, kSigned) : kDefaultDailyTotal;
}

}  // namespace save_keys

namespace {

using namespace save_keys;

struct Applier {
  ini::Document& document;

  void operator()(const AddReps& action) const {
    // What is read is at most the count limit, so the sum of it and a set always fits.
    const long long sum = static_cast<long long>(total(document)) + action.reps;
    (void)document.set(kSave, kTotal, std::to_string(sum));
  }
  void operator()(const RecordDay& action) const {
    // Days are indexed from 0, so the old count is the new day's index: with "Day" at 4, the
    // entries go to index 4 and "Day" becomes 5. It must be read before "Day" is set.
    const int index = day(document);
    (void)document.set(kSave, kDay, number_text(index + 1));
    // A value that could not be read back is not stored; the app only makes finite ones.
    if (std::isfinite(action.next_workout.days)) {
      (void)document.set(kSave, kNextWorkout, format_double(action.next_workout.days));
    }
    (void)document.set(kDates, IndexText(index).view(), action.date);
    (void)document.set(kDailyTotals, IndexText(index).view(), number_text(action.reps));
  }
  void operator()(const SetProgress& action) const {
    (void)document.set(kSave, kProgress, number_text(action.code.value()));
  }
  void operator()(const AnswerFitnessTest& action) const {
    (void)document.set(kSave, kFirstTime, number_text(0));
    (void)document.set(kSave, kProgress, number_text(action.placement.value()));
  }
  // Merges stored text as it stands; keys that the action does not name keep their values.
  void operator()(const AssignValues& action) const {
    action.values.for_each(
        [this](const std::string& section, const std::string& key, const std::string& value) {
          (void)document.set(section, key, value);
        });
  }
};

}  // namespace

// AddReps and RecordDay add to what the document holds, so applying one twice counts it twice. An
// action type without an overload in Applier does not compile.
void apply(const SaveAction& action, ini::Document& document) {
  std::visit(Applier{document}, action);
}

}  // namespace dravelle
