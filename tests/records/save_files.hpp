// Save files with a recorded history, and readers for what the record pages draw.
#pragma once

#include <string>
#include <vector>

#include "tests/support/harness.hpp"
#include "tools/kit/history.hpp"

namespace dravelle::test {

using kit::distinct_date;
using kit::distinct_reps;

/// A save file after `days` completed training days, each with distinct_date() and
/// distinct_reps().
inline std::string history_file(int days, int total = 0) {
  return kit::save_text({.total = total, .days = days});
}

/// One text as drawn: what, and where.
struct Placed {
  std::string text;
  double x;
  double y;
  friend bool operator==(const Placed&, const Placed&) = default;
};

inline void PrintTo(const Placed& placed, std::ostream* out) {
  *out << '"' << placed.text << "\" at (" << placed.x << ", " << placed.y << ')';
}

/// The body texts drawn with low <= y <= high, in draw order.
inline std::vector<Placed> body_texts_between(const Json& draw, double low, double high) {
  std::vector<Placed> out;
  for (const auto& command : draw) {
    if (!command.contains("text") || command["font"] != "font_body") continue;
    const double y = command["y"].get<double>();
    if (y >= low && y <= high) {
      out.push_back({command["text"].get<std::string>(), command["x"].get<double>(), y});
    }
  }
  return out;
}

}  // namespace dravelle::test
