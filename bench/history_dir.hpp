// A data folder holding a save file with a history of a given length, for the benchmarks.
#pragma once

#include <filesystem>

#include "tools/kit/files.hpp"
#include "tools/kit/history.hpp"

namespace dravelle::bench {

/// Holds a save file of `days` training days at `progress`; removed with the object.
class History {
 public:
  explicit History(int days, int progress = 213) : days_(days) {
    kit::write_file(
        dir_.save_path(),
        kit::save_text(
            {.progress = progress, .total = days * 60, .days = days, .next_workout = 46015.5}));
  }

  [[nodiscard]] const std::filesystem::path& dir() const { return dir_.path(); }
  [[nodiscard]] std::filesystem::path file() const { return dir_.save_path(); }
  /// The index of the oldest of the ten newest rows.
  [[nodiscard]] int first_row() const { return days_ > 10 ? days_ - 10 : 0; }

 private:
  kit::TempDir dir_;
  int days_;
};

}  // namespace dravelle::bench
