// The longest frame of a training day on a slow disk (every fsync 100 or 400 ms longer, as on an
// SD card or a busy laptop disk), with the writes at once on the frame loop and on the writer
// thread the window uses. Its time is that longest frame, the loop's own work included; the
// counters say how many frames took over 50 ms and whether everything was saved in the end.
#include <algorithm>
#include <chrono>
#include <thread>

#include <benchmark/benchmark.h>

#include "screen_base/save_close.hpp"
#include "tools/kit/files.hpp"
#include "tools/kit/slow_file_system.hpp"
#include "tools/robustness/app_walker.hpp"

namespace {

using namespace dravelle;
using Clock = std::chrono::steady_clock;

void BM_LongestFrameOfADay(benchmark::State& state) {
  const auto delay = std::chrono::milliseconds(state.range(0));
  const bool background = state.range(1) != 0;
  for (auto _ : state) {
    const kit::TempDir dir;
    kit::SlowFileSystem files(delay);
    Simulator sim(dir.path(), SystemKind::Other, 1, files);
    App& app = sim.app();
    if (background) app.storage().write_in_background();
    // The frame loop's hook, timed: from one frame's start to the next one's is one frame.
    Clock::duration longest{};
    int slow_frames = 0;
    Clock::time_point last{};
    app.runtime().on_step([&](Runtime&) {
      const Clock::time_point now = Clock::now();
      if (last != Clock::time_point{}) {
        longest = std::max(longest, now - last);
        if (now - last > std::chrono::milliseconds(50)) ++slow_frames;
      }
      last = now;
      keep_saving(app.storage(), app.platform());
    });
    AppWalker walker(sim, 1, RestPace::Skip);
    sim.frames(1);
    if (!walker.training_day()) state.SkipWithError("the day went off the road");
    for (int frame = 0; frame < 3000 && !app.storage().all_saved(); ++frame) {
      sim.frames(1);
      if (!app.storage().all_saved()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    state.SetIterationTime(std::chrono::duration<double>(longest).count());
    state.counters["frames_over_50ms"] = slow_frames;
    state.counters["all_saved"] = app.storage().all_saved() ? 1 : 0;
  }
}
BENCHMARK(BM_LongestFrameOfADay)
    ->ArgsProduct({{0, 100, 400}, {0, 1}})
    ->ArgNames({"fsync_ms", "background"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
