// The local clock, the one source of the current date-time. It sits beside the date-time type
// so that the save file can take the default of a date without knowing the rest of the platform.
#pragma once

#include "core/date_time.hpp"

namespace dravelle {

/// The local clock.
class Clock {
 public:
  virtual ~Clock() = default;
  /// The current local date-time.
  [[nodiscard]] virtual DateTime now() const = 0;
};

}  // namespace dravelle
