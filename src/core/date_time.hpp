// A date-time is a real number of days since 1899-12-30 00:00 local time (the spreadsheet
// convention): the whole part counts days, the fraction is the time of day.
#pragma once

#include <string>

namespace dravelle {

/// One point in local time, as days since 1899-12-30 00:00.
struct DateTime {
  double days = 0.0;

  /// The same moment a whole number of days later (or earlier, for a negative count).
  [[nodiscard]] DateTime plus_days(int count) const { return DateTime{days + count}; }
  friend bool operator==(DateTime, DateTime) = default;
};

/// A calendar date and time of day, all fields plain numbers.
struct CivilTime {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  double second = 0.0;
};

/// Splits a date-time into its calendar parts; works for any finite value.
[[nodiscard]] CivilTime to_civil(DateTime when);

/// Builds the date-time of a calendar date and time of day.
[[nodiscard]] DateTime from_civil(const CivilTime& civil);

/// Day, month and year without leading zeros, day first: "23/12/2026".
[[nodiscard]] std::string date_text(DateTime when);

/// "YYYY-MM-DD HH:MM:SS", to the whole second: how the headless driver prints a moment.
[[nodiscard]] std::string timestamp_text(DateTime when);

}  // namespace dravelle
