// The reps of a training day, and the rest between sets, by progress code.
#pragma once

#include <optional>

#include "core/progress_code.hpp"

namespace dravelle {

/// One row of the daily plan.
struct DayPlan {
  ProgressCode code;
  int set1 = 0;  ///< squats
  int set2 = 0;  ///< hip extensions
  int set3 = 0;  ///< lunges
  int level = 0;
};

/// The plan of a valid code; nothing for any other value.
[[nodiscard]] std::optional<DayPlan> plan_for(ProgressCode code);

/// Seconds of rest after sets 1 and 2: 60, 90 or 120 by stage; 60 for an invalid code.
[[nodiscard]] int rest_seconds(ProgressCode code);

}  // namespace dravelle
