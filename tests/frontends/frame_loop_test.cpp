// The frame loop a drawing front end runs, with the real app behind it on the headless
// platform: where taps go, how frames are paced and when a picture is shown.
#include <gtest/gtest.h>

#include "frontends/shared/frame_loop.hpp"
#include "tests/support/harness.hpp"

namespace dravelle::frontend {
namespace {

class FakeMetrics final : public TextMetrics {
 public:
  [[nodiscard]] double width(Font, std::string_view line) const override {
    return 10.0 * static_cast<double>(line.size());
  }
  [[nodiscard]] double line_height(Font) const override { return 30; }
};

// The app on the headless platform, its dialogs and notifications the overlays', and a tick
// counter that counts frames: one tick is one frame.
struct LoopedApp {
  FakeMetrics metrics;
  HeadlessPlatform headless{SystemKind::Other, 1};
  Platform base = headless.platform();
  Overlays overlays{metrics, nullptr, base.log};
  test::TempDir dir;
  App app{Platform{base.sound, base.links, base.display, base.system, base.clock, base.random,
                   overlays.dialogs(), overlays.notifications(), base.log, base.social, base.ads},
          dir.path()};
  FrameLoop loop{app.runtime(), overlays, base.sound, base.clock, kFramesPerSecond};
  std::uint64_t now = 0;

  LoopedApp() {
    app.launch();
    loop.start(now);
  }
  // Runs the frames due by `ticks` from now on, one at a time as a front end would.
  void run(std::uint64_t ticks) {
    for (std::uint64_t i = 0; i < ticks; ++i) (void)loop.advance(now++);
  }
  std::size_t sounds() {
    return test::events_with(events_json(headless.take_events()), "sound").size();
  }
};

TEST(FrameLoop, ATapGoesToTheOverlayThatTakesItOrElseToTheApp) {
  struct Row {
    const char* name;
    bool message_up;
    Room room_after;
    bool message_after;
  };
  const Row rows[] = {
      // The start screen's Training band lies under the message box.
      {"no overlay: the app's screen takes it", false, Room::Training, false},
      {"a message box takes it and closes", true, Room::Start, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LoopedApp a;
    a.run(20);  // past the start screen's input delay
    if (row.message_up) a.overlays.dialogs().message_box("Hello");
    (void)a.sounds();
    a.loop.tap(Tap{320, 500});
    a.run(2);
    EXPECT_EQ(a.app.runtime().room(), row.room_after);
    EXPECT_EQ(a.overlays.dialogs().message() != nullptr, row.message_after);
    EXPECT_EQ(a.sounds(), 1u) << "one click either way";
  }
}

TEST(FrameLoop, FramesRunAtTheirPaceAndAPictureIsShownOnlyWhenItChanges) {
  LoopedApp a;
  EXPECT_TRUE(a.loop.advance(0)) << "the first frame is shown";
  EXPECT_EQ(a.app.runtime().frame(), 1u);
  EXPECT_TRUE(a.loop.take_whole()) << "the first picture goes whole";
  EXPECT_FALSE(a.loop.take_whole());
  EXPECT_FALSE(a.loop.advance(0)) << "no frame due, nothing new";
  EXPECT_EQ(a.app.runtime().frame(), 1u);
  EXPECT_EQ(a.loop.wait_ms(0), 34) << "the next frame is due a thirtieth of a second on";
  EXPECT_EQ(a.loop.wait_ms(1), 0);
  (void)a.loop.advance(2);
  EXPECT_EQ(a.app.runtime().frame(), 3u) << "frames missed are caught up";
  a.loop.window_changed();
  EXPECT_TRUE(a.loop.advance(2)) << "a window that lost its pixels is drawn again";
  EXPECT_TRUE(a.loop.take_whole());
}

}  // namespace
}  // namespace dravelle::frontend
