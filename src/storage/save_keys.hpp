// The save file's keys: the one place that spells its sections, keys and defaults, how each
// value is read, and the actions that write them. An action is kept as what it does ("add these
// reps"), not as the values it made, so that one held back by a busy or failing disk can be run
// again on the file as it is then, over whatever another copy of the app wrote meanwhile.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "core/date_time.hpp"
#include "core/progress_code.hpp"
#include "storage/ini_document.hpp"

namespace dravelle {

class Clock;

/// The text of the default date: a history row with this date draws no date.
inline constexpr std::string_view kNoDate = "None";

namespace save_keys {

inline constexpr std::string_view kSave = "save1";
inline constexpr std::string_view kDates = "Date";
inline constexpr std::string_view kDailyTotals = "Dailytotal";
inline constexpr std::string_view kProgress = "Progress";
inline constexpr std::string_view kTotal = "Total";
inline constexpr std::string_view kDay = "Day";
inline constexpr std::string_view kFirstTime = "Firsttime";
inline constexpr std::string_view kNextWorkout = "Nextworkout";

/// Far beyond any real history, yet safe to add to and to draw.
inline constexpr int kCountLimit = 1'000'000'000;

/// A save file larger than this is not ours; reading it would only cost memory.
inline constexpr std::size_t kMaxFileSize = 8u << 20u;

/// Whether a stored value reads as what its key holds. The app never writes one that does not,
/// so one that does not was damaged, and the file is set aside before a write replaces it.
[[nodiscard]] bool is_readable(std::string_view section, std::string_view key,
                               const std::string& value);

/// Whether every line of `document` was read and every value reads as what it holds: a file
/// that is not is set aside before a write replaces it.
[[nodiscard]] bool is_clean(const ini::Document& document);

/// Drops what does not read as what it holds; an unreadable "Day" becomes the history's length.
void drop_unreadable_values(ini::Document& document);

/// How the app reads each key of `document`; the defaults are those of every read.
[[nodiscard]] ProgressCode progress(const ini::Document& document);
[[nodiscard]] int total(const ini::Document& document);
/// "Day"; when it holds no whole number of 0 or more, the count of recorded days, so that the
/// next day is added after them instead of over the first.
[[nodiscard]] int day(const ini::Document& document);
[[nodiscard]] int first_time(const ini::Document& document);
/// "Nextworkout" within the dates the app can show; the clock's time when absent or unreadable.
[[nodiscard]] DateTime next_workout(const ini::Document& document, const Clock& clock);
[[nodiscard]] std::string date(const ini::Document& document, int index);
[[nodiscard]] int daily_total(const ini::Document& document, int index);

}  // namespace save_keys

/// A finished set: "Total" grows by `reps`.
struct AddReps {
  int reps;
};
/// A completed training day, recorded at the next free index: "Day" + 1, the next training
/// day, and the day's date and reps under the "Day" it was before.
struct RecordDay {
  std::string date;
  int reps;
  DateTime next_workout;
};
/// A rating or a settings choice: "Progress" = `code`.
struct SetProgress {
  ProgressCode code;
};
/// The fitness test's answer: "Firsttime" = 0, then "Progress" = the placement.
struct AnswerFitnessTest {
  ProgressCode placement;
};
/// Keys set to values, as a generic opening of the file writes them.
struct AssignValues {
  ini::Document values;
};

/// One action that writes the save file.
using SaveAction = std::variant<AddReps, RecordDay, SetProgress, AnswerFitnessTest, AssignValues>;

/// Runs `action` on `document`, reading what it builds on from the document as it is.
void apply(const SaveAction& action, ini::Document& document);

}  // namespace dravelle
