#include "core/number_text.hpp"

#include <locale.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace dravelle {
namespace {

constexpr int kMaxDigits = 17;  // enough for any double to read back exactly

/// A positive decimal d1.d2d3... x 10^exponent, its digits without the point.
struct Decimal {
  std::array<char, kMaxDigits + 1> digits{};
  int count = 0;
  int exponent = 0;
};

/// The C locale, made once; strtod must not see the user's decimal comma.
locale_t c_locale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

/// strtod in the C locale; `text` is well formed and ends in a null.
double read_c(const char* text) {
  const locale_t previous = uselocale(c_locale());
  const double value = std::strtod(text, nullptr);
  uselocale(previous);
  return value;
}

/// Strips the trailing zeros that shorter digits say as well.
Decimal trimmed(Decimal d) {
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  return d;
}

/// `value` (positive, finite) rounded to `precision` + 1 significant digits.
Decimal round_to(double value, int precision) {
  // %e puts the locale's decimal point between the digits; only the digits are kept.
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.*e", precision, value);
  Decimal out;
  const char* p = text.data();
  for (; *p != '\0' && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9' && out.count < kMaxDigits) out.digits[out.count++] = *p;
  }
  if (*p == 'e') out.exponent = std::atoi(p + 1);
  return trimmed(out);
}

/// The decimal one unit in the last of `count` digits above (`step` 1) or below (-1) `d`.
Decimal neighbour(Decimal d, int count, int step) {
  std::uint64_t mantissa = 0;
  for (int i = 0; i < count; ++i) mantissa = mantissa * 10 + (i < d.count ? d.digits[i] - '0' : 0);
  mantissa = step > 0 ? mantissa + 1 : mantissa - 1;
  const std::string text = std::to_string(mantissa);
  Decimal out;
  out.exponent = d.exponent + static_cast<int>(text.size()) - count;
  out.count = static_cast<int>(text.size());
  for (int i = 0; i < out.count; ++i) out.digits[i] = text[static_cast<std::size_t>(i)];
  return trimmed(out);
}

double value_of(const Decimal& d) {
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "0.%.*se%d", d.count, d.digits.data(), d.exponent + 1);
  return read_c(text.data());
}

std::string scientific(const Decimal& d) {
  std::string out(1, d.digits[0]);
  if (d.count > 1) {
    out += '.';
    out.append(d.digits.data() + 1, static_cast<std::size_t>(d.count - 1));
  }
  out += d.exponent < 0 ? "e-" : "e+";
  const int magnitude = std::abs(d.exponent);
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
  return out;
}

std::string fixed(const Decimal& d, double value) {
  const std::string_view digits(d.digits.data(), static_cast<std::size_t>(d.count));
  if (d.exponent < 0) {
    return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + std::string(digits);
  }
  const auto whole = static_cast<std::size_t>(d.exponent) + 1;
  if (whole >= digits.size()) {
    // A whole number shows all its exact digits, as to_chars does, not the shortest ones padded.
    std::array<char, 320> text{};
    const int size = std::snprintf(text.data(), text.size(), "%.0f", value);
    return std::string(text.data(), static_cast<std::size_t>(size));
  }
  return std::string(digits.substr(0, whole)) + "." + std::string(digits.substr(whole));
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string format_double(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0.0) return sign + "0";
  const double magnitude = std::fabs(value);
  // Below a power of two the doubles lie twice as close as above it, so there the shortest
  // text that reads back may be a neighbour of the nearest one rather than the nearest itself.
  int binary_exponent = 0;
  const bool power_of_two = std::frexp(magnitude, &binary_exponent) == 0.5;
  Decimal shortest;
  for (int precision = 0; precision < kMaxDigits; ++precision) {
    shortest = round_to(magnitude, precision);
    if (value_of(shortest) == magnitude) break;
    if (power_of_two) {
      const Decimal up = neighbour(shortest, precision + 1, 1);
      if (value_of(up) == magnitude) {
        shortest = up;
        break;
      }
    }
  }
  // As to_chars: the shorter of the two forms, the fixed one when they tie.
  std::string plain = fixed(shortest, magnitude);
  std::string exponential = scientific(shortest);
  return sign + (plain.size() <= exponential.size() ? plain : exponential);
}

std::optional<double> parse_double(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  // A whole number of up to 15 digits, as every count in the file is, is exact in a double:
  // read without the C library's strtod, which dominates loading a long history.
  if (text.size() > i && text.size() - i <= 15) {
    std::uint64_t whole = 0;
    std::size_t j = i;
    for (; j < text.size() && is_digit(text[j]); ++j) {
      whole = whole * 10 + static_cast<std::uint64_t>(text[j] - '0');
    }
    if (j == text.size()) {
      const auto value = static_cast<double>(whole);
      return i == 1 ? -value : value;
    }
  }
  std::size_t digits = 0;
  bool nonzero = false;
  for (; i < text.size() && is_digit(text[i]); ++i, ++digits) nonzero |= text[i] != '0';
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && is_digit(text[i]); ++i, ++digits) nonzero |= text[i] != '0';
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) ++exponent_digits;
    if (exponent_digits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  const double value = read_c(std::string(text).c_str());
  // Beyond the range either way: from_chars calls both out of range.
  if (std::isinf(value) || (value == 0.0 && nonzero)) return std::nullopt;
  return value;
}

}  // namespace dravelle
