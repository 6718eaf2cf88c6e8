// The frame loop a drawing front end runs, with the real app behind it on the headless
// platform: where taps go, how frames are paced and when a picture is shown.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/support/looped_app.hpp"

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

// A press on a button is a tap if it comes up over it, having never left it by the slop or met
// another; on bare screen, if it moved less than the slop. Then it is one tap, where it went
// down, with one click. The start screen's bands are 70 high; Training's spans 465 to 535.
TEST(FrameLoop, APressIsATapOnlyIfItComesUpOnTheSameButtonWithoutSliding) {
  constexpr double kSlop = 16;  // ten CSS pixels on a phone 360 px wide
  struct Row {
    const char* name;
    Tap down;
    std::vector<Tap> moves;
    Tap up;
    Room room_after;
    std::size_t clicks;
  };
  const Row rows[] = {
      {"press and release on Training", {320, 500}, {}, {322, 503}, Room::Training, 1},
      {"a finger that wobbles a little",
       {320, 500},
       {{326, 504}, {318, 498}},
       {321, 501},
       Room::Training,
       1},
      {"slides away off the button",
       {320, 500},
       {{320, 530}, {320, 620}},
       {320, 620},
       Room::Start,
       0},
      {"slides away and comes back", {320, 500}, {{320, 560}}, {320, 500}, Room::Start, 0},
      {"drifts 30 inside the button",
       {320, 500},
       {{335, 515}, {350, 525}},
       {350, 525},
       Room::Training,
       1},
      {"off the button by less than the slop",
       {320, 470},
       {{320, 455}},
       {320, 458},
       Room::Training,
       1},
      {"off the button by more than the slop and back",
       {320, 470},
       {{320, 440}},
       {320, 470},
       Room::Start,
       0},
      {"released on the next button, inside the slop", {320, 530}, {}, {320, 540}, Room::Start, 0},
      {"a press on bare screen is a tap that only clicks",
       {320, 300},
       {},
       {320, 302},
       Room::Start,
       1},
      {"a slide over bare screen is no tap", {320, 200}, {}, {320, 300}, Room::Start, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LoopedApp a;
    a.run(20);  // past the start screen's input delay
    (void)a.sounds();
    a.loop.press(row.down, kSlop);
    for (const Tap& at : row.moves) a.loop.move(at);
    a.run(2);
    EXPECT_EQ(a.sounds(), 0u) << "nothing happens on the way down";
    a.loop.release(row.up);
    a.run(2);
    EXPECT_EQ(a.app.runtime().room(), row.room_after);
    EXPECT_EQ(a.sounds(), row.clicks);
  }
}

// While a finger is down on a band its button is drawn pressed: the picture is shown again at
// the press and at its end, though the app's draw list is the same.
TEST(FrameLoop, APressOnABandIsHeldUntilItEnds) {
  struct Row {
    const char* name;
    Tap down;
    bool on_band;
    Tap up;
  };
  const Row rows[] = {
      {"on Training", {320, 500}, true, {320, 500}},
      {"on bare screen", {320, 300}, false, {320, 300}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LoopedApp a;
    a.run(20);
    (void)a.loop.advance(a.now);
    a.loop.press(row.down, 16);
    EXPECT_EQ(a.loop.pressed_band().has_value(), row.on_band);
    if (row.on_band) {
      EXPECT_TRUE(a.loop.pressed_band()->contains(Tap{320, 530}));
      EXPECT_TRUE(a.loop.advance(a.now)) << "shown pressed";
    }
    a.loop.release(row.up);
    EXPECT_FALSE(a.loop.pressed_band().has_value());
    if (row.on_band) {
      EXPECT_TRUE(a.loop.advance(a.now)) << "shown released";
    }
  }
}

TEST(FrameLoop, APressTheSystemTakesOverIsNoTap) {
  LoopedApp a;
  a.run(20);
  (void)a.sounds();
  a.loop.press({320, 500}, 16);
  a.loop.cancel_press();
  a.loop.release({320, 500});
  a.run(2);
  EXPECT_EQ(a.app.runtime().room(), Room::Start);
  EXPECT_EQ(a.sounds(), 0u);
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

namespace dravelle::frontend {
namespace {

// A still screen sleeps until the next frame that can change anything; the frames slept through
// run when the loop looks again. The loop's counter ticks once a frame here.
TEST(FrameLoop, AStillScreenSleepsUntilTheNextFrameThatCanChangeIt) {
  constexpr double kFrameMs = 1000.0 / kFramesPerSecond;
  struct Row {
    const char* name;
    std::vector<Tap> taps;  // from the start screen, each past its screen's input delay
    double most_ms;         // the longest the loop may sleep there
    double least_ms;
  };
  const Row rows[] = {
      // The icon moves every eighth frame.
      {"the start screen", {}, 8 * kFrameMs, 1},
      {"the training overview: nothing moves",
       {{320, 500}},
       FrameLoop::kLongestWaitMs,
       FrameLoop::kLongestWaitMs},
      // The countdown ticks once a second.
      {"a rest", {{320, 500}, {320, 750}, {320, 850}}, 1000 + kFrameMs, 500},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LoopedApp a;
    a.headless.set_ads_status(InterstitialStatus::Ready);  // shown and closed: no longer polled
    a.run(20);
    for (const Tap& tap : row.taps) {
      a.tap(tap);
      a.run(20);
      if (a.overlays.dialogs().prompt() != nullptr) {  // the first training's fitness test
        a.loop.key(PromptInput{PromptKey::Text, 0, "10"});
        a.loop.key(PromptInput{PromptKey::Confirm});
        a.run(20);
      }
    }
    a.run(16);  // past the input delay of the last screen
    const int wait = a.loop.wait_ms(a.now);
    EXPECT_LE(wait, row.most_ms);
    EXPECT_GE(wait, row.least_ms);
    const std::uint64_t frame = a.app.runtime().frame();
    // The loop looks again when it said: every frame slept through runs then, at once.
    const auto frames = static_cast<std::uint64_t>(std::ceil(wait / kFrameMs));
    a.now += frames;
    (void)a.loop.advance(a.now);
    EXPECT_GE(a.app.runtime().frame(), frame + frames);
    EXPECT_LE(a.app.runtime().frame(), frame + frames + 1);
  }
}

TEST(FrameLoop, ATapEndsTheSleep) {
  LoopedApp a;
  a.headless.set_ads_status(InterstitialStatus::Ready);
  a.run(20);
  a.tap(Tap{320, 500});  // the training overview, where nothing moves
  a.run(20);
  ASSERT_GE(a.loop.wait_ms(a.now), 1000);
  a.loop.tap(Tap{320, 300});
  EXPECT_LE(a.loop.wait_ms(a.now), 34) << "the tap's frame is due at the next frame";
}

}  // namespace
}  // namespace dravelle::frontend
