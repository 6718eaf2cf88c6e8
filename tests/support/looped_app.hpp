// The real app on the headless platform behind the shared overlays and frame loop, as a drawing
// front end runs it, with text measured without a font.
#pragma once

#include <cstdint>
#include <string_view>

#include "frontends/shared/frame_loop.hpp"
#include "frontends/shared/overlays.hpp"
#include "tests/support/fake_metrics.hpp"
#include "tests/support/harness.hpp"

namespace dravelle::frontend {

/// The app with the overlays' dialogs and notifications, stepped by a frame loop whose tick
/// counter counts frames: one tick is one frame.
struct LoopedApp {
  FakeMetrics metrics;
  HeadlessPlatform headless{SystemKind::Other, 1};
  RecordingPlatform recorder{headless.platform()};
  Platform base = recorder.platform();
  Overlays overlays{metrics, nullptr};
  test::TempDir dir;
  PosixFileSystem disk;
  App app{Platform{base.sound, base.links, base.display, base.system, base.clock, base.random,
                   overlays.dialogs(), overlays.notifications(), base.log, base.social, base.ads,
                   base.cues},
          dir.path(), disk};
  FrameLoop loop{app.runtime(), overlays, kFramesPerSecond};
  std::uint64_t now = 0;

  LoopedApp() {
    app.launch();
    loop.start(now);
  }
  /// Runs `frames` frames, one look at the counter each, as a front end would.
  void run(std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames; ++i) (void)loop.advance(now++);
  }
  /// Taps, then runs one frame.
  void tap(Tap tap) {
    loop.tap(tap);
    run(1);
  }
  /// Sounds played since the last call.
  [[nodiscard]] std::size_t sounds() {
    return test::events_with(events_json(recorder.take_events()), "sound").size();
  }
};

}  // namespace dravelle::frontend
