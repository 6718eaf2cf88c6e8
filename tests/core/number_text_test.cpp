// Number text: the exact, shortest form on every build and in every locale (the suite runs again
// under de_DE, whose decimal point is a comma).
#include "core/number_text.hpp"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace dravelle {
namespace {

std::uint64_t bits_of(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double from_bits(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(NumberTextTest, FormatsTheShortestExactText) {
  struct Row {
    const char* name;
    double value;
    std::string_view text;
  };
  const Row rows[] = {
      {"zero", 0.0, "0"},
      {"negative zero", -0.0, "-0"},
      {"a tenth", 0.1, "0.1"},
      {"half", 0.5, "0.5"},
      {"negative", -2.5, "-2.5"},
      {"whole", 1234.0, "1234"},
      {"a stored date", 46000.291666666664, "46000.291666666664"},
      {"a tenth of a tenth plus", 0.1 + 0.2, "0.30000000000000004"},
      {"round hundred thousand: the exponent form is shorter", 100000.0, "1e+05"},
      {"the fixed form wins a tie", 100001.0, "100001"},
      {"large whole", 123456789012345680.0, "123456789012345680"},
      {"1e16", 1e16, "1e+16"},
      {"small", 0.0001, "1e-04"},
      {"small with digits", 3.0000000000000004e-05, "3.0000000000000004e-05"},
      {"three digit exponent", 1e-100, "1e-100"},
      {"largest", DBL_MAX, "1.7976931348623157e+308"},
      {"smallest normal", DBL_MIN, "2.2250738585072014e-308"},
      {"smallest subnormal", 5e-324, "5e-324"},
      {"infinity", std::numeric_limits<double>::infinity(), "inf"},
      {"negative infinity", -std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(format_double(row.value), row.text);
  }
}

TEST(NumberTextTest, ParsesWholeTextsOnly) {
  struct Row {
    const char* text;
    std::optional<double> value;
  };
  const Row rows[] = {
      {"0", 0.0},
      {"0.1", 0.1},
      {"-0.5", -0.5},
      {"1.", 1.0},
      {"-.5", -0.5},
      {"0007", 7.0},
      {"-42", -42.0},
      {"999999999999999", 999999999999999.0},
      {"9007199254740993", 9007199254740992.0},
      {"123456789012345678901", 123456789012345678901.0},
      {"1e+05", 100000.0},
      {"1E5", 100000.0},
      {"2.5e-3", 0.0025},
      {"46000.291666666664", 46000.291666666664},
      {"4e-324", 5e-324},
      {"1.7976931348623157e+308", DBL_MAX},
      {"", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1,5", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"0x10", std::nullopt},
      {"1e5x", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"1e400", std::nullopt},
      {"-1e400", std::nullopt},
      {"1e-400", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(parse_double(row.text), row.value);
  }
  EXPECT_TRUE(std::signbit(*parse_double("-0")));
  EXPECT_TRUE(std::signbit(*parse_double("-000")));
}

// Doubles of every magnitude, from random bit patterns, plus every power of two (where the gap
// below a number is half the gap above it, so the shortest text is easy to get wrong).
std::vector<double> sample_doubles() {
  std::vector<double> out;
  std::mt19937_64 random(20261223);
  while (out.size() < 20000) {
    const double value = from_bits(random());
    if (std::isfinite(value)) out.push_back(value);
  }
  for (int exponent = -1074; exponent <= 1023; ++exponent) out.push_back(std::ldexp(1.0, exponent));
  return out;
}

TEST(NumberTextTest, EveryDoubleReadsBackExactly) {
  for (const double value : sample_doubles()) {
    const std::string text = format_double(value);
    const std::optional<double> back = parse_double(text);
    ASSERT_TRUE(back.has_value()) << text;
    ASSERT_EQ(bits_of(*back), bits_of(value)) << text;
  }
}

#if defined(__cpp_lib_to_chars)
// Where the standard library has floating-point to_chars, the text is byte for byte its text, so
// files written by earlier builds read and write back the same.
TEST(NumberTextTest, MatchesTheStandardLibrary) {
  const auto standard = [](double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
  };
  for (const double value : sample_doubles()) {
    ASSERT_EQ(format_double(value), standard(value));
    ASSERT_EQ(format_double(-value), standard(-value));
  }
}
#endif

}  // namespace
}  // namespace dravelle
