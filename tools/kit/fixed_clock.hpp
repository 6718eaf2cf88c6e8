// A clock that stays where it is set, for tests, benchmarks and fuzz targets.
#pragma once

#include "core/clock.hpp"

namespace dravelle::kit {

/// Reads `at` (by default 2025-12-23 12:00) until it is set to another time.
class FixedClock final : public Clock {
 public:
  [[nodiscard]] DateTime now() const override { return at; }
  DateTime at{46'014.5};
};

}  // namespace dravelle::kit
