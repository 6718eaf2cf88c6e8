// Save files with a recorded history, and readers for what the record pages draw.
#pragma once

#include <string>
#include <vector>

#include "tests/support/harness.hpp"

namespace dravelle::test {

/// The date stored for training day `index`: a different one for every index.
inline std::string date_of(int index) {
  return std::to_string(index % 28 + 1) + "/" + std::to_string(index / 28 % 12 + 1) + "/" +
         std::to_string(2025 + index / 336);
}

/// The reps stored for training day `index`: a different number for every index.
inline int reps_of(int index) {
  return 100 + index;
}

/// A save file after `days` completed training days, each with date_of() and reps_of().
inline std::string history_file(int days, int total = 0) {
  std::string text = "[save1]\nProgress=213\nTotal=" + std::to_string(total) +
                     "\nDay=" + std::to_string(days) + "\nFirsttime=0\n[Date]\n";
  for (int i = 0; i < days; ++i) text += std::to_string(i) + "=" + date_of(i) + "\n";
  text += "[Dailytotal]\n";
  for (int i = 0; i < days; ++i)
    text += std::to_string(i) + "=" + std::to_string(reps_of(i)) + "\n";
  return text;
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
