// A clock that stays where it is set, for tests, benchmarks and fuzz targets. Not the headless
// platform's, which the driver moves by whole frames: the kit links only the core and storage,
// so that it builds wherever they do, and a stopped clock is all the storage tests need.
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
