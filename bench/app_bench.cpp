// What a frame of each screen costs with a short, a long and a very long history, and what a
// whole training day costs, rests counted down and all.

#include <filesystem>
#include <functional>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/history_dir.hpp"

#include "tools/robustness/app_walker.hpp"

namespace {

namespace fs = std::filesystem;
using namespace dravelle;

using bench::History;

void tap_after_delay(Simulator& sim, double x, double y) {
  sim.frames(kInputDelay);
  sim.tap(x, y);
  sim.frames(1);
}

// From the start screen to the last of the day's sets.
void to_third_set(Simulator& sim) {
  tap_after_delay(sim, 320, 500);  // Training
  sim.tap(320, 750);               // Start Today
  sim.frames(1);
  for (int set = 0; set < 2; ++set) {
    tap_after_delay(sim, 320, 850);  // Done
    tap_after_delay(sim, 320, 850);  // Continue
  }
}

/// How to reach one screen from a fresh launch, and the progress code it needs.
struct Route {
  const char* screen;
  int progress;
  std::function<void(Simulator&)> go;
};

const Route kRoutes[] = {
    {"start_control", 213, [](Simulator&) {}},
    {"training_control", 213, [](Simulator& sim) { tap_after_delay(sim, 320, 500); }},
    {"set_control", 213,
     [](Simulator& sim) {
       tap_after_delay(sim, 320, 500);
       sim.tap(320, 750);
       sim.frames(1);
     }},
    {"tutorial_control", 213,
     [](Simulator& sim) {
       tap_after_delay(sim, 320, 500);
       sim.tap(320, 750);
       sim.frames(1);
       tap_after_delay(sim, 320, 750);
     }},
    {"rest_control", 213,
     [](Simulator& sim) {
       tap_after_delay(sim, 320, 500);
       sim.tap(320, 750);
       sim.frames(1);
       tap_after_delay(sim, 320, 850);
     }},
    {"feedback_control", 213,
     [](Simulator& sim) {
       to_third_set(sim);
       tap_after_delay(sim, 320, 850);
     }},
    {"day_done_control", 213,
     [](Simulator& sim) {
       to_third_set(sim);
       tap_after_delay(sim, 320, 850);
       tap_after_delay(sim, 320, 750);  // just right
     }},
    {"level_done_control", 133,
     [](Simulator& sim) {
       to_third_set(sim);
       tap_after_delay(sim, 320, 850);
       tap_after_delay(sim, 320, 850);  // too easy at stage 3
     }},
    {"program_done_control", 833,
     [](Simulator& sim) {
       to_third_set(sim);
       tap_after_delay(sim, 320, 850);
       tap_after_delay(sim, 320, 850);
     }},
    {"record_control_page1", 213, [](Simulator& sim) { tap_after_delay(sim, 320, 710); }},
    {"record_control_page4", 213,
     [](Simulator& sim) {
       tap_after_delay(sim, 320, 710);
       tap_after_delay(sim, 510, 630);
       tap_after_delay(sim, 510, 660);
       tap_after_delay(sim, 510, 660);
     }},
    {"setting_control", 213, [](Simulator& sim) { tap_after_delay(sim, 320, 780); }},
    {"reset_control", 213,
     [](Simulator& sim) {
       tap_after_delay(sim, 320, 780);
       sim.tap(320, 750);
       sim.frames(1);
     }},
};

std::string screen_of(Simulator& sim) {
  for (const Controller* controller : sim.app().runtime().live_controllers()) {
    if (controller->role() == Role::Screen) return std::string(controller->name());
  }
  return {};
}

void BM_ScreenFrame(benchmark::State& state, const Route& route) {
  const History history(static_cast<int>(state.range(0)), route.progress);
  Simulator sim(history.dir(), SystemKind::Other, 1);
  route.go(sim);
  const std::string expected = screen_of(sim);
  if (expected != std::string_view(route.screen).substr(0, expected.size())) {
    state.SkipWithError(("reached " + expected + " instead").c_str());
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
  for (const Route& route : kRoutes) {
    auto* bench = benchmark::RegisterBenchmark(
        (std::string("BM_ScreenFrame/") + route.screen).c_str(), BM_ScreenFrame, route);
    bench->Arg(10)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
    // The rest screen counts down to its end in a minute (1,800 frames): time it before then.
    if (std::string_view(route.screen) == "rest_control") bench->Iterations(1'500);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
