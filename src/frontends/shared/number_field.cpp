/*
 * Judges a prompt's field text and words the refusal. The checks run in order, so a long text with
 * a letter in it is NotDigits, not TooLong.
 */
#include "frontends/shared/number_field.hpp"

#include <algorithm>
#include <limits>

namespace dravelle::frontend {

FieldVerdict read_field(std::string_view text) {
  if (text.empty()) return {FieldReading::Empty, 0};
  const bool digits =
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) return {FieldReading::NotDigits, 0};
  // Leading zeros count: eleven zeros are too long.
  if (text.size() > kFieldMaxDigits) return {FieldReading::TooLong, 0};
  long long value = 0;
  for (const char c : text) {
    value = value * 10 + (c - '0');
    // Ten digits can exceed an int: with 32 bits, 9999999999 reads as 2147483647.
    if (value > std::numeric_limits<int>::max()) {
      return {FieldReading::Number, std::numeric_limits<int>::max()};
    }
  }
  return {FieldReading::Number, static_cast<int>(value)};
}

std::string_view refusal(FieldReading reading) {
  switch (reading) {
    case FieldReading::NotDigits:
      return "Digits 0-9 only";
    case FieldReading::TooLong:
      return "At most 10 digits";
    case FieldReading::Number:
    case FieldReading::Empty:
      break;
  }
  return "";
}

}  // namespace dravelle::frontend
