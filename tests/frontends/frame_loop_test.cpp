// The frame loop a drawing front end runs, with the real app behind it on the headless
// platform: where taps go, how frames are paced and when a picture is shown.
#include <gtest/gtest.h>

#include "tests/frontends/looped_app.hpp"

namespace dravelle::frontend {
namespace {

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
