// What the record pages pay per frame: one opening of the save file, twenty history keys (ten
// rows of date and reps), one close; beside a SimpleIni load of the same file every time. And
// what one crash-safe write costs. A long history's loading against a plain parse of the same
// file, and a Done at a long history against a bare crash-safe write of the same bytes, both
// without fsync, which only adds the same wait to each side.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <SimpleIni.h>
#include <benchmark/benchmark.h>

#include "bench/history_dir.hpp"
#include "storage/atomic_write.hpp"
#include "storage/file_system.hpp"
#include "storage/save_file.hpp"
#include "tools/kit/fixed_clock.hpp"

namespace {

namespace fs = std::filesystem;
using namespace dravelle;

using bench::History;
using kit::FixedClock;

// The storage is built once outside the timed loop, while opening, reading and closing the file
// are all timed.
void BM_SaveFileRecordPage(benchmark::State& state) {
  const History history(static_cast<int>(state.range(0)));
  const FixedClock clock;
  SaveStorage storage(history.dir(), clock);
  for (auto _ : state) {
    SaveFile file = storage.open();
    int reps = 0;
    // The reads stay at ten rows however long the history is: 10 days give rows 0 to 9, and 1,000
    // days give rows 990 to 999.
    for (int row = history.first_row(); row < history.first_row() + 10; ++row) {
      const std::string date = file.date(row);
      benchmark::DoNotOptimize(date.data());
      reps += file.daily_total(row);
    }
    benchmark::DoNotOptimize(reps);
    benchmark::DoNotOptimize(file.close());
  }
}
// With no unit set here, times come out in nanoseconds by default; the SimpleIni figures are in
// microseconds, so convert before comparing.
BENCHMARK(BM_SaveFileRecordPage)->Arg(10)->Arg(1'000)->Arg(100'000);

void BM_SimpleIniRecordPage(benchmark::State& state) {
  const History history(static_cast<int>(state.range(0)));
  const std::string path = (history.dir() / "savedata.ini").string();
  char key[16];
  for (auto _ : state) {
    // A new object in each iteration makes the load start from nothing, so the cost of parsing the
    // whole file is counted every time.
    CSimpleIniA ini;
    benchmark::DoNotOptimize(ini.LoadFile(path.c_str()));
    long reps = 0;
    for (int row = history.first_row(); row < history.first_row() + 10; ++row) {
      // SimpleIni looks keys up as text, so the row number is formatted first; the largest, 99999,
      // fits the buffer easily.
      std::snprintf(key, sizeof key, "%d", row);
      benchmark::DoNotOptimize(ini.GetValue("Date", key, "None"));
      reps += ini.GetLongValue("Dailytotal", key, 0);
    }
    benchmark::DoNotOptimize(reps);
  }
}
BENCHMARK(BM_SimpleIniRecordPage)->Arg(10)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

void BM_SaveFileCrashSafeWrite(benchmark::State& state) {
  const History history(static_cast<int>(state.range(0)));
  const FixedClock clock;
  SaveStorage storage(history.dir(), clock);
  int total = 0;
  for (auto _ : state) {
    SaveFile file = storage.open();
    // The total changes in each iteration, so no write repeats the value before it.
    file.set_total(++total);
    if (file.close() != WriteResult::Ok) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_SaveFileCrashSafeWrite)->Arg(10)->Arg(1'000)->Unit(benchmark::kMicrosecond);

// The real file system but for fsync, which returns at once.
class NoSyncFiles final : public FileSystem {
 public:
  int open(const char* path, int flags, mode_t mode) override {
    return disk_.open(path, flags, mode);
  }
  ssize_t read(int fd, void* buffer, std::size_t size) override {
    return disk_.read(fd, buffer, size);
  }
  ssize_t write(int fd, const void* data, std::size_t size) override {
    return disk_.write(fd, data, size);
  }
  int fstat(int fd, struct stat* info) override { return disk_.fstat(fd, info); }
  int stat(const char* path, struct stat* info) override { return disk_.stat(path, info); }
  int lstat(const char* path, struct stat* info) override { return disk_.lstat(path, info); }
  int fsync(int) override { return 0; }
  int close(int fd) override { return disk_.close(fd); }
  int rename(const char* from, const char* to) override { return disk_.rename(from, to); }
  int link(const char* from, const char* to) override { return disk_.link(from, to); }
  int unlink(const char* path) override { return disk_.unlink(path); }
  int make_directories(const char* path) override { return disk_.make_directories(path); }
  int flock(int fd, int operation) override { return disk_.flock(fd, operation); }
  int list_directory(const char* path, std::vector<std::string>& names) override {
    return disk_.list_directory(path, names);
  }

 private:
  PosixFileSystem disk_;
};

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The app's first look at a history: the file read and made ready for the record pages. Out of
// line, so that an instruction count can name it (valgrind --toggle-collect='*load_history*').
[[gnu::noinline]] int load_history(const fs::path& dir, const FixedClock& clock) {
  SaveStorage storage(dir, clock);
  return storage.read().day();
}

void BM_LoadHistory(benchmark::State& state) {
  const History history(static_cast<int>(state.range(0)));
  const FixedClock clock;
  for (auto _ : state) benchmark::DoNotOptimize(load_history(history.dir(), clock));
}
BENCHMARK(BM_LoadHistory)->Arg(40'000)->Unit(benchmark::kMicrosecond);

// The floor: the same file read and cut into lines, each line's key and value kept as strings,
// with no checks and no index.
[[gnu::noinline]] std::size_t plain_parse(const fs::path& file) {
  const std::string text = file_text(file);
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos) {
      pairs.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
  }
  return pairs.size();
}

void BM_PlainParse(benchmark::State& state) {
  const History history(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(plain_parse(history.file()));
}
BENCHMARK(BM_PlainParse)->Arg(40'000)->Unit(benchmark::kMicrosecond);

// A Done: the day recorded in a file that already holds the history.
void BM_DoneAtHistory(benchmark::State& state) {
  const History history(static_cast<int>(state.range(0)));
  const FixedClock clock;
  NoSyncFiles files;
  SaveStorage storage(history.dir(), clock, files);
  (void)storage.read().day();
  for (auto _ : state) {
    if (storage.perform(RecordDay{"3/1/2027", 60, DateTime{46025.5}}) != WriteResult::Ok) {
      state.SkipWithError("write failed");
    }
  }
}
BENCHMARK(BM_DoneAtHistory)->Arg(40'000)->Unit(benchmark::kMicrosecond);

// The floor: the same bytes put in place by the same crash-safe writer.
void BM_BareCrashSafeWrite(benchmark::State& state) {
  const History history(static_cast<int>(state.range(0)));
  const FixedClock clock;
  NoSyncFiles files;
  const std::string bytes = file_text(history.file());
  AtomicWriter writer(files, history.file(), clock);
  ino_t inode = 0;
  for (auto _ : state) {
    if (writer.replace(bytes, KeepOld::No, inode) != Replaced::Yes) {
      state.SkipWithError("write failed");
    }
  }
}
BENCHMARK(BM_BareCrashSafeWrite)->Arg(40'000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
