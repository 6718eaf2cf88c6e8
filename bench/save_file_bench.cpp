// What the record pages pay per frame: one opening of the save file, twenty history keys (ten
// rows of date and reps), one close; beside a SimpleIni load of the same file every time. And
// what one crash-safe write costs.

#include <filesystem>
#include <string>

#include <SimpleIni.h>
#include <benchmark/benchmark.h>

#include "bench/history_dir.hpp"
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

}  // namespace

BENCHMARK_MAIN();
