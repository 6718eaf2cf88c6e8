// The start screen: its bands, its input delay, its links and what it loads.
#include <gtest/gtest.h>

#include <set>

#include "tests/support/harness.hpp"

namespace dravelle::test {
namespace {

struct BandRow {
  const char* name;
  double x;
  double y;
  const char* room;  // room after the tap
  const char* url;   // link opened, or nullptr
};

TEST(StartScreen, BandsAndTheirBounds) {
  // A band leaves out both its ends: 465.5 opens the training, 465 does nothing, and 535 belongs
  // to neither neighbour. Changing one comparison to include its bound would fail one of these
  // rows.
  const BandRow rows[] = {
      {"training", 320, 500, "rm_training", nullptr},
      {"training lower edge", 320, 465.5, "rm_training", nullptr},
      {"companion app", 320, 570, "rm_start", "companion_app"},
      {"videos", 320, 640, "rm_start", "exercise_videos"},
      {"record", 320, 710, "rm_record", nullptr},
      {"settings", 320, 780, "rm_setting", nullptr},
      {"more apps", 320, 850, "rm_start", "maker_other"},
      {"more apps near 900", 320, 899.5, "rm_start", "maker_other"},
      {"far left has no x bound", 5, 500, "rm_training", nullptr},
      {"far right has no x bound", 635, 780, "rm_setting", nullptr},
      {"y = 465 is no band", 320, 465, "rm_start", nullptr},
      {"y = 535 is no band", 320, 535, "rm_start", nullptr},
      {"y = 605 is no band", 320, 605, "rm_start", nullptr},
      {"y = 675 is no band", 320, 675, "rm_start", nullptr},
      {"y = 745 is no band", 320, 745, "rm_start", nullptr},
      {"y = 815 is no band", 320, 815, "rm_start", nullptr},
      {"y = 900 is no band", 320, 900, "rm_start", nullptr},
      {"above the menu", 320, 300, "rm_start", nullptr},
  };
  for (const BandRow& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    (void)h.events();
    // The delay lets the start screen's first frames pass; without it a tap would only click and
    // every row with an effect would fail.
    h.tap_after_delay(row.x, row.y);
    const auto events = h.events();
    EXPECT_EQ(room_name(h.app().runtime().room()), row.room);
    // A tap clicks exactly once wherever it lands, also between the bands.
    EXPECT_EQ(events_with(events, "sound").size(), 1u);
    const auto urls = events_with(events, "url");
    // A null url means that no link may open at all, so a room button that also opened one would
    // fail.
    if (row.url) {
      ASSERT_EQ(urls.size(), 1u);
      EXPECT_EQ(urls[0]["url"], row.url);
    } else {
      EXPECT_TRUE(urls.empty());
    }
  }
}

TEST(StartScreen, TapsInTheFirstFifteenFramesOnlyClick) {
  Harness h;
  (void)h.events();
  // Frames 1 to 14 after creation ignore taps; frame 15 takes them.
  for (int frame = 1; frame < 15; ++frame) {
    SCOPED_TRACE(frame);
    // Each tap runs one frame, so the loop uses up frames 1 to 14 and the tap after it falls in
    // frame 15.
    h.tap(320, 500);
    EXPECT_EQ(h.screen(), "start_control");
    EXPECT_EQ(events_with(h.events(), "sound").size(), 1u);
  }
  h.tap(320, 500);
  EXPECT_EQ(h.screen(), "training_control");
}

TEST(StartScreen, MakerLinkDependsOnTheSystemCompanionLinkDoesNot) {
  struct Row {
    const char* name;
    SystemKind system;
    const char* maker;
  };
  for (const Row row : {Row{"ios", SystemKind::Ios, "maker_ios"},
                        Row{"android", SystemKind::Other, "maker_other"}}) {
    SCOPED_TRACE(row.name);
    Harness h(std::nullopt, row.system);
    h.tap_after_delay(320, 850);
    // Opening a link leaves the start screen in place, so its delay is already over and the second
    // tap needs no wait.
    h.tap(320, 570);
    const auto urls = events_with(h.events(), "url");
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0]["url"], row.maker);
    EXPECT_EQ(urls[1]["url"], "companion_app");
  }
}

TEST(StartScreen, DrawsTitleIconAndSixButtons) {
  Harness h;
  h.frames(1);
  const Json draw = h.draw();
  // The title and the icon come first, then the six buttons, which makes 8 entries and explains
  // the offset of 2 below.
  ASSERT_EQ(draw.size(), 8u);
  EXPECT_EQ(draw[0], Json::parse(R"({"text":"Dravelle","font":"font_title","x":320,"y":100,
                                     "align":"center","color":"black"})"));
  EXPECT_EQ(draw[1]["sprite"], "spr_icon");
  EXPECT_EQ(draw[1]["x"], 320);
  EXPECT_EQ(draw[1]["y"], 320);
  const char* buttons[] = {"spr_training", "spr_companion_app", "spr_video",
                           "spr_record",   "spr_setting",       "spr_moreapps"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(buttons[i]);
    // The buttons stand 70 apart, from 500 for the first to 500 + 70 * 5 = 850 for the last. Whole
    // objects are compared, so an extra field such as a colour would fail too.
    EXPECT_EQ(draw[2 + i],
              Json::parse(std::string(R"({"sprite":")") + buttons[i] +
                          R"(","frame":0,"x":320,"y":)" + std::to_string(500 + 70 * i) + "}"));
  }
}

TEST(StartScreen, IconIsAnimated) {
  Harness h;
  // A set keeps each animation frame once, so a size above 1 means that the picture changed. How
  // fast it changes is left open.
  std::set<int> frames;
  for (int i = 0; i < 60; ++i) {
    h.frames(1);
    frames.insert(find_drawn(h.draw(), "spr_icon")["frame"].get<int>());
  }
  EXPECT_GT(frames.size(), 1u);
}

TEST(StartScreen, FirstLaunchTakesNowAsNextWorkoutAndKeepsTheScreenAwake) {
  Harness h;
  const auto events = h.events();
  EXPECT_EQ(events_with(events, "keep_awake").size(), 1u);
  EXPECT_EQ(h.globals().title, "Dravelle");
  // With no stored "Nextworkout" the start screen takes the platform's current time, and that
  // value stays in memory.
  EXPECT_DOUBLE_EQ(h.globals().next_workout.days, h.platform().now().days);
  EXPECT_FALSE(h.app().storage().snapshot().has_value()) << "reading must not create the file";
}

TEST(StartScreen, ReturningReloadsNextWorkoutAndAsksAgainToStayAwake) {
  Harness h("[save1]\nNextworkout=46000.5\nFirsttime=0\n");
  EXPECT_DOUBLE_EQ(h.globals().next_workout.days, 46000.5);
  h.tap_after_delay(320, 500);  // Training
  // Title, date and file are all changed while another screen is up, so the values checked at the
  // end can only come from the start screen loading them again.
  h.globals().title = "changed";
  h.globals().next_workout = DateTime{1};
  write_file(h.dir().save_path(), "[save1]\nNextworkout=46010.25\nFirsttime=0\n");
  (void)h.events();
  h.tap(320, 850);  // Main Menu
  EXPECT_EQ(h.screen(), "start_control");
  EXPECT_EQ(h.globals().title, "Dravelle");
  EXPECT_DOUBLE_EQ(h.globals().next_workout.days, 46010.25);
  // The events were emptied just before the tap, so this one request to stay awake is a new one
  // and not that of the launch.
  EXPECT_EQ(events_with(h.events(), "keep_awake").size(), 1u);
}

}  // namespace
}  // namespace dravelle::test
