// The three sets and two rests of a training day: totals, hand-overs, bands and the countdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/rest_control.hpp"
#include "tests/training_day/day_steps.hpp"

namespace dravelle::test {
namespace {

// For set 2 this gives "spr_2_200", the sprite the set screen is expected to draw for that set.
std::string picture_of_set(int set) {
  return "spr_" + std::to_string(set) + "_200";
}

// Follows a whole day, Done by Done, and checks the save file and the globals side by side. The
// two totals differ on purpose: the save already holds the reps just done, while the global keeps
// the total read before they were added. From 100, the first Done stores 104 and leaves the global
// at 100; the second stores 107 and leaves it at 104.
TEST(SetsAndRests, TotalsAndHandOversAfterEachDone) {
  struct AfterDone {
    const char* next_screen;
    const char* stored_total;
    int global_total;
    // Already the set that comes next, with its reps in display, because the hand-over happens at
    // Done and not at the end of the rest. After the last Done there is no next set, so both keep
    // the values of set 3.
    int set;
    int display;
  };
  struct Row {
    const char* name;
    int code;
    std::optional<int> stored_total;
    int set1;
    int daily_total;
    AfterDone after[3];
  };
  const Row rows[] = {
      {"stored 100, plan of 4, 3 and 3",
       111,
       100,
       4,
       10,
       {{"rest_control", "104", 100, 2, 3},
        {"rest_control", "107", 104, 3, 3},
        {"feedback_control", "110", 107, 3, 3}}},
      {"no stored total yet, plan of 23, 26 and 22",
       313,
       std::nullopt,
       23,
       71,
       {{"rest_control", "23", 0, 2, 26},
        {"rest_control", "49", 23, 3, 22},
        {"feedback_control", "71", 49, 3, 22}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h(save_at(row.code, row.stored_total));
    // A fatal assertion inside a helper only returns from that helper, so without this wrapper the
    // row would go on from the wrong screen.
    ASSERT_NO_FATAL_FAILURE(start_day(h));
    EXPECT_EQ(numeral(h.draw()), std::to_string(row.set1));
    EXPECT_TRUE(draws_sprite(h.draw(), picture_of_set(1)));
    EXPECT_EQ(h.globals().daily_total, row.daily_total);
    for (int n = 0; n < 3; ++n) {
      SCOPED_TRACE("Done on set " + std::to_string(n + 1));
      const AfterDone& want = row.after[n];
      done(h);
      // Exactly one screen follows: one rest per Done, and no set is skipped.
      EXPECT_EQ(h.screens(), std::vector<std::string>{want.next_screen});
      EXPECT_EQ(h.stored("save1", "Total"), want.stored_total);
      EXPECT_EQ(h.globals().total, want.global_total);
      EXPECT_EQ(h.globals().set, want.set);
      EXPECT_EQ(h.globals().display, want.display);
      // Only the first two Dones lead to a rest. The third leads to the rating, where there is no
      // rest to skip and no set to draw.
      if (n < 2) {
        ASSERT_NO_FATAL_FAILURE(skip_rest(h));
        EXPECT_EQ(numeral(h.draw()), std::to_string(want.display));
        EXPECT_TRUE(draws_sprite(h.draw(), picture_of_set(want.set)));
        EXPECT_EQ(h.globals().daily_total, row.daily_total);
      }
    }
  }
}

// Both bands are open at their ends: Tutorial takes 700 < y < 800 and Done 800 < y < 900, so a tap
// on 700, 800 or 900 itself does nothing. The rows at x 0 and 640 show that the whole width
// counts.
TEST(SetsAndRests, SetScreenBands) {
  struct Row {
    const char* name;
    double x;
    double y;
    const char* screen;
  };
  const Row rows[] = {
      {"above the buttons", 320, 650, "set_control"},
      {"y 700 belongs to no band", 320, 700, "set_control"},
      {"just inside Tutorial", 320, 701, "tutorial_control"},
      {"Tutorial at the right edge", 640, 799, "tutorial_control"},
      {"y 800 belongs to no band", 320, 800, "set_control"},
      {"just inside Done, left edge", 0, 801, "rest_control"},
      {"bottom of Done", 320, 899, "rest_control"},
      {"y 900 belongs to no band", 320, 900, "set_control"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new app for each row, since a tap that lands changes the screen and may change the stored
    // total.
    Harness h(save_at(111, 100));
    ASSERT_NO_FATAL_FAILURE(start_day(h));
    (void)h.events();
    h.tap_after_delay(row.x, row.y);
    EXPECT_EQ(h.screens(), std::vector<std::string>{row.screen});
    // The click sounds for a tap that misses the bands as well.
    EXPECT_EQ(clicks(h.events()), 1);
    // Only Done touches the stored total.
    const bool was_done = std::string(row.screen) == "rest_control";
    // Set 1 of code 111 has 4 reps, so Done turns 100 into 104.
    EXPECT_EQ(h.stored("save1", "Total"), was_done ? "104" : "100");
  }
}

TEST(SetsAndRests, ButtonsActFromTheFifteenthFrameOfASetScreen) {
  // Frames from the set screen's creation to the frame that delivers the tap.
  struct Row {
    const char* name;
    int frames_after;
    double y;
    const char* screen;
  };
  const Row rows[] = {
      {"Done in the next frame", 1, 850, "set_control"},
      {"Done in the 14th frame", 14, 850, "set_control"},
      {"Done in the 15th frame", 15, 850, "rest_control"},
      {"Tutorial in the 14th frame", 14, 750, "set_control"},
      {"Tutorial in the 15th frame", 15, 750, "tutorial_control"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h(save_at(111));
    ASSERT_NO_FATAL_FAILURE(start_day(h));
    (void)h.events();
    // The tap runs a frame of its own, so one fewer is waited here: for the 15th frame, 14 idle
    // frames and then the tap.
    h.frames(row.frames_after - 1);
    h.tap(kMidX, row.y);
    EXPECT_EQ(h.screens(), std::vector<std::string>{row.screen});
    EXPECT_EQ(clicks(h.events()), 1);
  }
}

// Walks one rest frame by frame from the frame that created it; returns the numbers drawn, one
// per frame, while the rest screen was up.
std::vector<std::string> walk_rest(Harness& h) {
  std::vector<std::string> drawn;
  // The limit ends the loop if a rest never finishes; the longest rest tested here, 120 s at 30
  // frames each, needs 3,600 frames.
  while (h.screens() == std::vector<std::string>{"rest_control"} && drawn.size() < 10'000) {
    // Drawn before the clock moves on, so the frame that created the rest is counted too. A frame
    // without a numeral still adds an entry and shows up in the comparison.
    drawn.push_back(numeral(h.draw()).value_or("(none)"));
    h.frames(1);
  }
  return drawn;
}

TEST(SetsAndRests, CountdownByStageNeverDrawsZero) {
  struct Row {
    const char* name;
    int code;
    int seconds;
  };
  // The middle digit of the code is the stage and sets the length: 823 is stage 2 and rests 90 s.
  // Codes outside the programme, such as 140 and 999, fall back to 60 s.
  const Row rows[] = {
      {"stage 1", 111, 60},
      {"stage 2, level 8 hard", 823, 90},
      {"stage 2, level 5 normal", 522, 90},
      {"stage 3, level 1 hard", 133, 120},
      {"stage 3, level 7 easy", 731, 120},
      {"a stage the programme lacks", 140, 60},
      {"a code past the programme", 999, 60},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h(save_at(row.code));
    ASSERT_NO_FATAL_FAILURE(start_day(h));
    // Every second is drawn for 30 frames, from the full length down to 1.
    std::vector<std::string> expected;
    // Stops at 1, so a drawn 0 would break the match. A rest of 60 s gives 1,800 entries.
    for (int second = row.seconds; second >= 1; --second) {
      expected.insert(expected.end(), 30, std::to_string(second));
    }
    for (int rest = 1; rest <= 2; ++rest) {
      SCOPED_TRACE("rest " + std::to_string(rest));
      done(h);
      ASSERT_EQ(h.screen(), "rest_control");
      // Comparing the full lists checks the order of the numbers and the exact length of the rest
      // in one go.
      EXPECT_EQ(walk_rest(h), expected);
      // The tick that would show 0 has brought up the next set instead.
      EXPECT_EQ(h.screen(), "set_control");
      EXPECT_TRUE(draws_sprite(h.draw(), picture_of_set(rest + 1)));
    }
  }
}

TEST(SetsAndRests, ContinueWaitsForTheInputDelayAndSkipsTheRest) {
  Harness h(save_at(121));  // 90 s
  ASSERT_NO_FATAL_FAILURE(start_day(h));
  done(h);
  ASSERT_EQ(h.screen(), "rest_control");
  (void)h.events();
  h.frames(13);
  h.tap(kMidX, kContinueY);  // the 14th frame
  EXPECT_EQ(h.screen(), "rest_control");
  EXPECT_EQ(clicks(h.events()), 1);
  h.tap(kMidX, 800);  // the 15th frame, but on no band
  EXPECT_EQ(h.screen(), "rest_control");
  h.tap(kMidX, 900);
  EXPECT_EQ(h.screen(), "rest_control");
  // Only 16 frames have passed since the rest began, and each second is drawn for 30, so the first
  // number still stands.
  EXPECT_EQ(numeral(h.draw()), "90") << "the countdown goes on untouched";
  h.tap(kMidX, 801);
  EXPECT_EQ(h.screen(), "set_control");
  EXPECT_EQ(h.globals().set, 2);
  // Code 121 is planned as 6, 5 and 5 reps, and this is set 2.
  EXPECT_EQ(numeral(h.draw()), "5");
  // The first click was taken out with the events read above; these are the three taps since.
  EXPECT_EQ(clicks(h.events()), 3);
}

// The end of a rest is told when the countdown reaches its end, with the set that follows; a rest
// skipped with Continue needs no telling.
TEST(SetsAndRests, TheEndOfARestIsToldOnceWhenTheCountdownEndsNotAtContinue) {
  struct Row {
    const char* name;
    int sets_done;  // 1: the first rest, 2: the second
    bool skip;
    std::size_t cues;
  };
  const Row rows[] = {
      {"the first rest runs out", 1, false, 1},
      {"the second rest runs out", 2, false, 1},
      {"the first rest skipped", 1, true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h(save_at(111));
    start_day(h);
    done(h);
    if (row.sets_done == 2) {
      skip_rest(h);
      done(h);
    }
    (void)h.events();
    if (row.skip) {
      skip_rest(h);
    } else {
      // Code 111 rests 60 s, so this runs the countdown to its end without a tap.
      h.frames(60 * kFramesPerSecond);
    }
    EXPECT_EQ(h.screen(), "set_control");
    EXPECT_EQ(events_with(h.events(), "cue").size(), row.cues);
    // Another full minute on the set screen, long enough for a repeated cue to show itself.
    h.frames(60 * kFramesPerSecond);
    EXPECT_TRUE(events_with(h.events(), "cue").empty()) << "once";
  }
}

TEST(SetsAndRests, TheNextSetAsTheEndOfARestTellsIt) {
  EXPECT_EQ(next_set_text(2, 7), "Set 2 of 3: 7 hip extensions");
  EXPECT_EQ(next_set_text(3, 12), "Set 3 of 3: 12 lunges");
  // A single rep takes the singular form of the exercise.
  EXPECT_EQ(next_set_text(2, 1), "Set 2 of 3: 1 hip extension");
  EXPECT_EQ(next_set_text(1, 4), "Set 1 of 3: 4 squats");
}

// The reps are stored at each Done, but the day's record is written only at the last one. Giving
// up after set 1 therefore keeps 50 + 7 = 57 reps and leaves Day at 4. The abandoned day would
// have been recorded under key 4, the count before it, so that key must stay absent.
TEST(SetsAndRests, ADayGivenUpAfterSetOneKeepsOnlyItsReps) {
  Harness h(save_at(112, 50, 4));
  ASSERT_NO_FATAL_FAILURE(start_day(h));
  done(h);
  h.sim().relaunch();
  EXPECT_EQ(h.stored("save1", "Total"), "57");
  EXPECT_EQ(h.stored("save1", "Day"), "4");
  EXPECT_EQ(h.stored("Date", "4"), std::nullopt);
  EXPECT_EQ(h.stored("Dailytotal", "4"), std::nullopt);
}

}  // namespace
}  // namespace dravelle::test
