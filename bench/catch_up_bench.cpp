// What coming back costs: the frame loop of a drawing front end (the desktop's, the page's)
// catching up on an hour and a day away, on the screens a user leaves the app on, with the app
// on the headless platform behind the shared overlays. Prints the median of several runs and the
// peak memory before and after, so that a catch-up that grows the memory shows.
//   catch_up_bench [RUNS]      (7 unless told)
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "frontends/headless/headless_platform.hpp"
#include "frontends/shared/frame_loop.hpp"
#include "frontends/shared/overlays.hpp"
#include "root/app.hpp"
#include "storage/file_system.hpp"
#include "tools/kit/buttons.hpp"
#include "tools/kit/files.hpp"

namespace dravelle {
namespace {

class Metrics final : public frontend::TextMetrics {
 public:
  [[nodiscard]] double width(Font, std::string_view line) const override {
    return 10.0 * static_cast<double>(line.size());
  }
  [[nodiscard]] double line_height(Font) const override { return 30; }
};

constexpr std::uint64_t kTicksPerSecond = 1000;  // the front end's counter, in milliseconds

// One app as a front end runs it, its counter moved by hand.
struct Front {
  Metrics metrics;
  HeadlessPlatform platform{SystemKind::Other, 1};
  Platform base = platform.platform();
  frontend::Overlays overlays{metrics, nullptr};
  kit::TempDir dir;
  PosixFileSystem disk;
  App app{Platform{base.sound, base.links, base.display, base.system, base.clock, base.random,
                   overlays.dialogs(), overlays.notifications(), base.log, base.social, base.ads,
                   base.cues},
          dir.path(), disk};
  frontend::FrameLoop loop{app.runtime(), overlays, kTicksPerSecond};
  std::uint64_t now = 0;

  explicit Front(const std::string& save) {
    kit::write_file(dir.path() / "savedata.ini", save);
    app.launch();
    loop.start(now);
  }
  void run_ms(std::uint64_t ms) {
    for (std::uint64_t t = 0; t < ms; t += 10) (void)loop.advance(now += 10);
  }
  void tap(kit::RouteTap at) {
    run_ms(700);  // past the input delay
    loop.tap(Tap{at.x, at.y});
    run_ms(40);
  }
};

struct Scenario {
  const char* name;
  std::function<void(Front&)> reach;
};

long peak_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace
}  // namespace dravelle

int main(int argc, char** argv) {
  using namespace dravelle;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string save = "[save1]\r\nProgress=121\r\nFirsttime=0\r\nTotal=40\r\nDay=3\r\n";
  const std::vector<Scenario> scenarios = {
      {"start screen", [](Front&) {}},
      {"set screen",
       [](Front& f) {
         f.tap(kit::kTraining);
         f.tap(kit::kStartToday);
       }},
      {"rest (ends while away)",
       [](Front& f) {
         f.tap(kit::kTraining);
         f.tap(kit::kStartToday);
         f.tap(kit::kDone);
       }},
      {"wall post in flight",
       [](Front& f) {
         f.platform.set_social_status(SocialState::Waiting);  // it polls every second, for ever
         f.tap(kit::kRecords);
         f.tap(kit::RouteTap{kit::kCentreX, 750});
       }},
  };
  struct Away {
    const char* name;
    std::uint64_t ms;
  };
  const Away aways[] = {{"an hour", 3'600'000}, {"a day", 86'400'000}};
  std::printf("%-24s %-8s %12s %10s %14s\n", "screen", "away", "frames", "median ms",
              "peak KiB after");
  for (const Scenario& scenario : scenarios) {
    for (const Away& away : aways) {
      std::vector<double> took;
      std::uint64_t frames = 0;
      for (int run = 0; run < runs; ++run) {
        Front front(save);
        scenario.reach(front);
        const std::uint64_t before = front.app.runtime().frame();
        front.now += away.ms;
        const auto start = std::chrono::steady_clock::now();
        (void)front.loop.advance(front.now);
        const std::chrono::duration<double, std::milli> ms =
            std::chrono::steady_clock::now() - start;
        took.push_back(ms.count());
        frames = front.app.runtime().frame() - before;
      }
      std::sort(took.begin(), took.end());
      std::printf("%-24s %-8s %12llu %10.3f %14ld\n", scenario.name, away.name,
                  static_cast<unsigned long long>(frames), took[took.size() / 2], peak_kib());
    }
  }
  return 0;
}
