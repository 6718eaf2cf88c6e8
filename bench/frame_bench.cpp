// Drawing one frame of each screen on SDL's software renderer, text cache warm, as the window
// does 30 times a second.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "frontends/sdl/screenshot.hpp"
#include "tools/sim/simulator.hpp"

namespace {

using dravelle::DrawList;

struct Screen {
  const char* name;
  const char* save;
  std::vector<std::pair<double, double>> taps;
};

const Screen kScreens[] = {
    {"start", nullptr, {}},
    {"training", "[save1]\r\nProgress=123\r\nFirsttime=0\r\n", {{320, 500}}},
    {"settings", "[save1]\r\nProgress=123\r\n", {{320, 780}}},
    {"record_1", "[save1]\r\nDay=30\r\nTotal=999\r\n", {{320, 710}}},
    {"tutorial_1", "[save1]\r\nFirsttime=0\r\n", {{320, 500}, {320, 750}, {320, 750}}},
};

DrawList frame_of(const Screen& screen) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("dravelle-bench-" + std::string(screen.name));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  if (screen.save != nullptr) {
    std::FILE* f = std::fopen((dir / "savedata.ini").c_str(), "wb");
    std::fputs(screen.save, f);
    std::fclose(f);
  }
  dravelle::Simulator sim(dir, dravelle::SystemKind::Other, 1);
  for (const auto& [x, y] : screen.taps) {
    sim.frames(16);
    sim.tap(x, y);
  }
  sim.frames(20);
  DrawList draw = sim.app().runtime().last_draw();
  std::filesystem::remove_all(dir);
  return draw;
}

// The renderer with the screen's frame drawn once, which fills the text cache as the first frame
// of a screen does; null after reporting the error to `state`.
std::unique_ptr<dravelle::sdl::Screenshots> warm_renderer(benchmark::State& state, DrawList& draw) {
  const Screen& screen = kScreens[state.range(0)];
  state.SetLabel(screen.name);
  std::string error;
  auto shots = dravelle::sdl::Screenshots::create(dravelle::sdl::assets_directory(), error);
  if (shots == nullptr) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  draw = frame_of(screen);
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
