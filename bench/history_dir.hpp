// A data directory holding a save file with a history of a given length, for the benchmarks.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace dravelle::bench {

/// Holds a save file of `days` training days at `progress`; removed with the object.
class History {
 public:
  explicit History(int days, int progress = 213) : days_(days) {
    static std::atomic<int> serial{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("dravelle_bench_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    std::filesystem::create_directories(dir_);
    std::ofstream out(file(), std::ios::binary);
    out << "[save1]\nProgress=" << progress << "\nTotal=" << days * 60 << "\nDay=" << days
        << "\nFirsttime=0\nNextworkout=46015.5\n\n[Date]\n";
    for (int i = 0; i < days; ++i) out << i << '=' << (i % 28 + 1) << "/12/2025\n";
    out << "\n[Dailytotal]\n";
    for (int i = 0; i < days; ++i) out << i << '=' << 40 + i % 50 << '\n';
  }
  ~History() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }
  [[nodiscard]] std::filesystem::path file() const { return dir_ / "savedata.ini"; }
  /// The index of the oldest of the ten newest rows.
  [[nodiscard]] int first_row() const { return days_ > 10 ? days_ - 10 : 0; }

 private:
  std::filesystem::path dir_;
  int days_;
};

}  // namespace dravelle::bench
