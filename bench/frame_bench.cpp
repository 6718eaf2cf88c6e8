// Drawing one frame of each screen on SDL's software renderer, text cache warm, as the window
// does 30 times a second.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/desktop/sdl/screenshot.hpp"
#include "tools/kit/files.hpp"
#include "tools/robustness/screen_walk.hpp"

namespace {

using dravelle::DrawList;

// The screens drawn, by their routes' names.
constexpr std::array<std::string_view, 5> kScreens{"start", "training", "settings", "record_1",
                                                   "tutorial_1"};

DrawList frame_of(const dravelle::kit::ScreenRoute& route) {
  const dravelle::kit::TempDir dir;
  dravelle::kit::prepare(dir.path(), route);
  dravelle::Simulator sim(dir.path(), dravelle::SystemKind::Other, 1);
  dravelle::walk_route(sim, route);
  sim.frames(20);
  return sim.app().runtime().last_draw();
}

// The renderer with the screen's frame drawn once, which fills the text cache as the first frame
// of a screen does; null after reporting the error to `state`.
std::unique_ptr<dravelle::sdl::Screenshots> warm_renderer(benchmark::State& state, DrawList& draw) {
  const dravelle::kit::ScreenRoute* route =
      dravelle::kit::find_route(kScreens[static_cast<std::size_t>(state.range(0))]);
  state.SetLabel(std::string(route->name));
  std::string error;
  auto shots = dravelle::sdl::Screenshots::create(dravelle::sdl::assets_directory(), error);
  if (shots == nullptr) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  draw = frame_of(*route);
  shots->render(draw);
  return shots;
}

void BM_DrawFrame(benchmark::State& state) {
  DrawList draw;
  const auto shots = warm_renderer(state, draw);
  if (shots == nullptr) return;
  for (auto _ : state) {
    shots->render(draw);
    benchmark::DoNotOptimize(shots->pixel(320, 500));
  }
}
BENCHMARK(BM_DrawFrame)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The same frames timed one by one, so the slow tail shows: median and 99th percentile.
void BM_DrawFrameTail(benchmark::State& state) {
  DrawList draw;
  const auto shots = warm_renderer(state, draw);
  if (shots == nullptr) return;
  std::vector<double> micros;
  for (auto _ : state) {
    const auto begun = std::chrono::steady_clock::now();
    shots->render(draw);
    benchmark::DoNotOptimize(shots->pixel(320, 500));
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begun)
            .count());
  }
  std::sort(micros.begin(), micros.end());
  const auto at = [&micros](double q) {
    return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))];
  };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
}
BENCHMARK(BM_DrawFrameTail)->DenseRange(0, 4)->Iterations(3000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
