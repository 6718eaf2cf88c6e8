// Presenting only what changed, walked frame by frame through the real runtime: a still screen is
// presented once, the start screen's icon at each of its frames, the rest countdown once a
// second, a tap's new screen in the frame that delivers it, and anything an overlay or the window
// changes at once.
#include <gtest/gtest.h>

#include "frontends/shared/present_gate.hpp"
#include "tests/support/harness.hpp"

namespace dravelle::frontend {
namespace {

// Runs `count` frames and returns the ones (1 is the first) the gate lets through.
std::vector<int> presented(test::Harness& app, PresentGate& gate, int count,
                           const DrawList& overlays = {}) {
  std::vector<int> frames;
  for (int frame = 1; frame <= count; ++frame) {
    app.frames(1);
    if (gate.should_present(app.app().runtime().last_draw(), overlays)) frames.push_back(frame);
  }
  return frames;
}

// The settings screen: nothing on it moves.
void open_settings(test::Harness& app) {
  app.tap_after_delay(320, 780);
  app.frames(1);
}

TEST(PresentGate, AStillScreenIsPresentedOnce) {
  test::Harness app(test::kReturningSave);
  open_settings(app);
  PresentGate gate;
  EXPECT_EQ(presented(app, gate, 90), std::vector<int>{1});
}

TEST(PresentGate, TheStartScreenIsPresentedAtEachFrameOfItsIcon) {
  test::Harness app;
  PresentGate gate;
  // Three seconds, the input delay running out on the way, which shows nothing.
  const std::vector<int> frames = presented(app, gate, 90);
  ASSERT_GE(frames.size(), 2u);
  for (std::size_t i = 2; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i] - frames[i - 1], 8) << "the icon's frames change four times a second";
  }
  EXPECT_LE(frames[1] - frames[0], 8);
  EXPECT_GE(frames.back(), 90 - 8);
}

TEST(PresentGate, TheRestCountdownIsPresentedOnceASecond) {
  test::Harness app(test::kReturningSave);
  app.tap_after_delay(320, 500);  // Training
  app.tap_after_delay(320, 750);  // Start Today
  app.tap_after_delay(320, 850);  // Done: the rest begins
  PresentGate gate;
  EXPECT_EQ(presented(app, gate, 1), std::vector<int>{1});
  const std::vector<int> ticks = presented(app, gate, 90);
  ASSERT_EQ(ticks.size(), 3u) << "one new count a second for three seconds";
  EXPECT_EQ(ticks[1] - ticks[0], 30);
  EXPECT_EQ(ticks[2] - ticks[1], 30);
}

TEST(PresentGate, ATapsNewScreenIsPresentedInTheFrameThatDeliversIt) {
  test::Harness app(test::kReturningSave);
  open_settings(app);
  PresentGate gate;
  EXPECT_EQ(presented(app, gate, 5), std::vector<int>{1});
  app.sim().tap(140, 430);  // Easy, the day having been hard
  EXPECT_EQ(presented(app, gate, 5), std::vector<int>{1});
}

TEST(PresentGate, OverlaysAndTheWindowPresentAnUnchangedScreen) {
  struct Row {
    const char* name;
    bool invalidate;
    bool message;  // a message box appears over the screen
    std::vector<int> frames;
  };
  const Row rows[] = {
      {"nothing changes", false, false, {}},
      {"the window was exposed or resized", true, false, {1}},
      {"an overlay appears", false, true, {1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test::Harness app(test::kReturningSave);
    open_settings(app);
    PresentGate gate;
    ASSERT_EQ(presented(app, gate, 5), std::vector<int>{1});
    DrawList overlays;
    if (row.message) overlays.text("Posted to your wall", Font::Body, 320, 500);
    if (row.invalidate) gate.invalidate();
    EXPECT_EQ(presented(app, gate, 10, overlays), row.frames);
  }
}

}  // namespace
}  // namespace dravelle::frontend
