/*
 * Reads the system clock and turns it into local calendar time, fraction of a second included.
 */
#include "frontends/desktop/services/local_clock.hpp"

#include <chrono>
#include <ctime>

namespace dravelle::desktop {

DateTime LocalClock::now() const {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm holds whole seconds, so the rest is added back: 12.25 becomes tm_sec 12 plus 0.25.
  const auto fraction =
      std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds));
  return from_civil(CivilTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                              local.tm_min, local.tm_sec + fraction.count()});
}

}  // namespace dravelle::desktop
