// Save files with a history of training days, for tests, benchmarks and the screen routes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dravelle::kit {

/// The date stored for training day `index`: a different one for every index.
[[nodiscard]] std::string distinct_date(int index);
/// The reps stored for training day `index`: a different number for every index.
[[nodiscard]] int distinct_reps(int index);

/// What a save file holds: the player's state and `days` training days of history.
struct SaveContents {
  int progress = 213;
  int first_time = 0;
  /// The stored "Total"; none leaves the key out.
  std::optional<int> total{};
  /// The stored "Day" and the history rows 0 to days - 1.
  int days = 0;
  /// The stored "Nextworkout"; none leaves the key out.
  std::optional<double> next_workout{};
  std::function<std::string(int)> date = distinct_date;
  std::function<int(int)> reps = distinct_reps;
  /// "\n", or "\r\n" as the app's first files were written.
  std::string_view line_end = "\n";
};

/// The save file's text for `contents`.
[[nodiscard]] std::string save_text(const SaveContents& contents);

}  // namespace dravelle::kit
