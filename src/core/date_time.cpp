/*
 * Converts between a real day count and calendar fields, and formats both date texts from the
 * fields. Reading goes through to_civil, which rounds to whole milliseconds, splits off the day
 * and shifts it to the 1970 epoch for the integer calendar arithmetic. from_civil runs the other
 * way and adds the time of day as a fraction. Both directions must use the same kEpochOffset, or a
 * round trip would change the date.
 */
#include "core/date_time.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace dravelle {
namespace {

// 1899-12-30 is day 0; counted from 1970-01-01 it is day -25569.
constexpr std::int64_t kEpochOffset = 25569;
constexpr double kMillisPerDay = 86'400'000.0;

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
std::int64_t days_from_unix_civil(std::int64_t y, unsigned m, unsigned d) {
  // Years run from March here, so a leap day falls at the end of its year; January and February
  // belong to the year before.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // For months after February the -3 becomes unsigned and the sum wraps back to the small value
  // meant: December gives 9, and 30 December gives day 304.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void unix_civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

}  // namespace

CivilTime to_civil(DateTime when) {
  // Whole milliseconds, so 1/30 s steps never land a hair before a second boundary.
  double millis = std::round(when.days * kMillisPerDay);
  // NaN and infinity become day 0, since casting them to an integer is undefined.
  if (!std::isfinite(millis)) millis = 0.0;
  // Keep far-off values inside the range the integer arithmetic can hold.
  constexpr double kLimit = 1e17;
  millis = std::fmin(std::fmax(millis, -kLimit), kLimit);
  const auto total = static_cast<std::int64_t>(millis);
  std::int64_t day = total / 86'400'000;
  std::int64_t in_day = total % 86'400'000;
  // Division truncates toward zero, so times before the epoch need a borrow: -0.25 days leaves
  // -21,600,000 ms, which becomes 18:00 on day -1.
  if (in_day < 0) {
    in_day += 86'400'000;
    --day;
  }
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned dom = 0;
  unix_civil_from_days(day - kEpochOffset, year, month, dom);
  CivilTime civil;
  civil.year = static_cast<int>(year);
  civil.month = static_cast<int>(month);
  civil.day = static_cast<int>(dom);
  civil.hour = static_cast<int>(in_day / 3'600'000);
  civil.minute = static_cast<int>(in_day / 60'000 % 60);
  civil.second = static_cast<double>(in_day % 60'000) / 1000.0;
  return civil;
}

DateTime from_civil(const CivilTime& civil) {
  const std::int64_t day = days_from_unix_civil(civil.year, static_cast<unsigned>(civil.month),
                                                static_cast<unsigned>(civil.day)) +
                           kEpochOffset;
  const double seconds = civil.hour * 3600.0 + civil.minute * 60.0 + civil.second;
  return DateTime{static_cast<double>(day) + seconds / 86'400.0};
}

std::string date_text(DateTime when) {
  const CivilTime c = to_civil(when);
  return std::to_string(c.day) + "/" + std::to_string(c.month) + "/" + std::to_string(c.year);
}

std::string timestamp_text(DateTime when) {
  const CivilTime c = to_civil(when);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day,
                c.hour, c.minute, static_cast<int>(c.second));
  // The cast drops the fraction, so 59.97 prints as 59 and never as 60.
  return buffer;
}

}  // namespace dravelle
