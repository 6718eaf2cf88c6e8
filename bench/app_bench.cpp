// What a frame of each screen costs with a short, a long and a very long history, and what a
// whole training day costs, rests counted down and all.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "bench/history_dir.hpp"

#include "tools/kit/files.hpp"
#include "tools/robustness/app_walker.hpp"
#include "tools/robustness/screen_walk.hpp"

namespace {

namespace fs = std::filesystem;
using namespace dravelle;

using bench::History;

// Each screen once, by its route's name, and the last record page besides the first.
constexpr std::array<std::string_view, 13> kScreens{
    "start",      "training",     "set_1",    "tutorial_1", "rest",     "feedback", "day_done",
    "level_done", "program_done", "record_1", "record_4",   "settings", "reset"};

std::string screen_of(Simulator& sim) {
  for (const Controller* controller : sim.app().runtime().live_controllers()) {
    if (controller->role() == Role::Screen) return std::string(controller->name());
  }
  return {};
}

// The route's screen on a history of state.range(0) days.
// A route to a first launch runs on the history all the same.
void BM_ScreenFrame(benchmark::State& state, const kit::ScreenRoute& route) {
  kit::SaveContents save = route.save.value_or(kit::SaveContents{});
  save.days = static_cast<int>(state.range(0));
  save.total = save.days * 60;
  const kit::TempDir dir;
  kit::write_file(dir.save_path(), kit::save_text(save));
  Simulator sim(dir.path(), SystemKind::Other, 1);
  walk_route(sim, route);
  const std::string reached = screen_of(sim);
  if (reached != route.screen) {
    state.SkipWithError(("reached " + reached + " instead").c_str());
    return;
  }
  // Past the input delay, so that the frame is the screen's steady one.
  sim.frames(kInputDelay);
  for (auto _ : state) sim.frames(1);
}

void BM_TrainingDay(benchmark::State& state) {
  const History history(static_cast<int>(state.range(0)), 213);
  Simulator sim(history.dir(), SystemKind::Other, 1);
  AppWalker walker(sim, 1, RestPace::WaitOut);
  sim.frames(1);
  for (auto _ : state) {
    if (!walker.training_day()) state.SkipWithError("the day went off the road");
  }
}
BENCHMARK(BM_TrainingDay)->Arg(10)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
  for (const std::string_view name : kScreens) {
    const kit::ScreenRoute& route = *kit::find_route(name);
    auto* bench = benchmark::RegisterBenchmark(
        (std::string("BM_ScreenFrame/") + std::string(route.name)).c_str(), BM_ScreenFrame, route);
    bench->Arg(10)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
    // The rest screen counts down to its end in a minute (1,800 frames): time it before then.
    if (route.screen == "rest_control") bench->Iterations(1'500);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
