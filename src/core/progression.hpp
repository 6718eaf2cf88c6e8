// How the programme adapts: the day's code and the user's rating give the next code and the
// screen that closes the day.
#pragma once

#include <optional>

#include "core/progress_code.hpp"

namespace dravelle {

/// How taxing the user found the day's workout.
enum class Rating { TooHard, JustRight, TooEasy };

/// The screen that closes a rated day.
enum class DayEnd { DayDone, LevelDone, ProgramDone };

/// Where a rating leads.
struct Outcome {
  ProgressCode next;
  DayEnd screen = DayEnd::DayDone;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

/// The next code and closing screen after rating a day trained at `day`; nothing for a code
/// outside the 72 valid ones. The difficulty never changes here.
[[nodiscard]] std::optional<Outcome> next_after(ProgressCode day, Rating rating);

/// Where the fitness test places a user who can do `squats` squats nonstop.
[[nodiscard]] ProgressCode placement_for(int squats);

}  // namespace dravelle
