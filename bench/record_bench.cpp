// One frame of record page 1, run by the real runtime, as the history grows; beside a naive page
// that loads the whole file with SimpleIni in every frame and draws the same list.

#include <cstdio>
#include <filesystem>
#include <string>

#include <SimpleIni.h>
#include <benchmark/benchmark.h>

#include "bench/history_dir.hpp"

#include "frontends/headless/headless_platform.hpp"
#include "root/app.hpp"
#include "storage/file_system.hpp"

namespace {

namespace fs = std::filesystem;
using namespace dravelle;

using bench::History;

// The days of the benchmark: a short, a long and an absurdly long history.
void history_lengths(benchmark::internal::Benchmark* bench) {
  bench->Arg(10)->Arg(1'000)->Arg(100'000);
}

void BM_RecordPageFrame(benchmark::State& state) {
  const int days = static_cast<int>(state.range(0));
  const History history(days);
  HeadlessPlatform platform(SystemKind::Other, 1);
  PosixFileSystem disk;
  App app(platform.platform(), history.dir(), disk);
  app.launch();
  app.runtime().change_room(Room::Record);
  app.runtime().step();
  // A page that drew no rows would measure nothing worth knowing.
  if (app.runtime().last_draw().commands().size() != 22) {
    state.SkipWithError("record page 1 did not draw its five rows");
    return;
  }
  for (auto _ : state) {
    app.runtime().step();
    benchmark::DoNotOptimize(app.runtime().last_draw().commands().data());
  }
}
BENCHMARK(BM_RecordPageFrame)->Apply(history_lengths);

/// Record page 1 drawn from a file that SimpleIni loads whole.
void draw_naive_page(DrawList& draw, const std::string& path, const GlobalState& g) {
  CSimpleIniA ini;
  (void)ini.LoadFile(path.c_str());
  draw.text("Record", Font::Title, 320, 230);
  draw.text("Total Number of Reps Done", Font::Body, 230, 330);
  draw.text(std::to_string(g.total), Font::Body, 510, 330);
  draw.text("Total Number of Training Days", Font::Body, 230, 360);
  draw.text(std::to_string(g.days_followed), Font::Body, 510, 360);
  draw.text("Next Training Day", Font::Body, 230, 390);
  draw.text(date_text(g.next_workout), Font::Body, 510, 390);
  draw.text("Last 35 Training Days", Font::Body, 230, 450);
  draw.text("Reps Done", Font::Body, 510, 450);
  char key[16];
  for (int r = 0; r < 5; ++r) {
    const int index = g.days_followed - 1 - r;
    if (index < 0) break;
    std::snprintf(key, sizeof key, "%d", index);
    const std::string date = ini.GetValue("Date", key, "None");
    if (date != "None") draw.text(date, Font::Body, 230, 480 + 30 * r);
    const long reps = ini.GetLongValue("Dailytotal", key, 0);
    if (reps > 0) draw.text(std::to_string(reps), Font::Body, 510, 480 + 30 * r);
  }
  draw.text("Next >>>", Font::Body, 510, 630);
  draw.sprite("spr_fb", 0, 320, 750);
  draw.sprite("spr_continue", 0, 320, 850);
}

void BM_SimpleIniRecordPageFrame(benchmark::State& state) {
  const int days = static_cast<int>(state.range(0));
  const History history(days);
  const std::string path = history.file().string();
  GlobalState globals;
  globals.total = days * 60;
  globals.days_followed = days;
  globals.next_workout = DateTime{46015.5};
  DrawList draw;
  for (auto _ : state) {
    draw.clear();
    draw_naive_page(draw, path, globals);
    benchmark::DoNotOptimize(draw.commands().data());
  }
  if (draw.commands().size() != 22) state.SkipWithError("the naive page drew no rows");
}
BENCHMARK(BM_SimpleIniRecordPageFrame)->Apply(history_lengths)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
