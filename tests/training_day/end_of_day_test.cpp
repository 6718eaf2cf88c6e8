// The three screens that close a rated day: which one follows, their texts and their buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/training_day/day_steps.hpp"

namespace dravelle::test {
namespace {

// The tests compare the whole text, so the line breaks must match too, including the \r\n pairs.
constexpr const char* kDayDone =
    "You're done for today!\r\n"
    "Your feedback has been stored to adapt the program\r\n"
    "to your preferences. Remember to take a day of rest\r\n"
    "before your next training day.\r\n"
    "\r\n"
    "To SPEED UP your progress, download our FULL version.";

// The level is the one just finished, not the one the new code starts: going from 133 to 213 shows
// "1".
std::string level_done(const std::string& level) {
  return "Congratulations! \r\nYou've already completed Level " + level +
         " !\r\nTo SPEED UP your progress, download our FULL version.";
}

constexpr const char* kProgramDone =
    "Congratulations! \r\n"
    "You have justed completed our 8 level program.\r\n"
    "To continue training, download our FULL version.";

constexpr const char* kRatingText =
    "Just like a real personal trainer,\r\n"
    "the app adjusts the exercise regimen based on \r\n"
    "how taxing you think the workout was, \r\n"
    "which you just completed";

// The rating moves the middle digit: 122 becomes 112 when too hard, and 112 becomes 122 when too
// easy. At the low end 111 stays put. Too easy on a middle digit of 3 goes to the next level with
// the middle digit back at 1 and the last digit kept, so 731 becomes 811; level 8 has no next
// level, so 832 is stored unchanged.
TEST(EndOfDay, RatingChoosesTheScreenAndItsText) {
  struct Row {
    const char* name;
    int code;
    double rating_y;
    const char* stored;
    const char* screen;
    std::string message;
  };
  const Row rows[] = {
      {"111 too hard", 111, kTooHardY, "111", "day_done_control", kDayDone},
      {"122 too hard", 122, kTooHardY, "112", "day_done_control", kDayDone},
      {"123 just right", 123, kJustRightY, "123", "day_done_control", kDayDone},
      {"112 too easy", 112, kTooEasyY, "122", "day_done_control", kDayDone},
      {"833 too hard", 833, kTooHardY, "823", "day_done_control", kDayDone},
      {"133 too easy finishes level 1", 133, kTooEasyY, "213", "level_done_control",
       level_done("1")},
      {"731 too easy finishes level 7", 731, kTooEasyY, "811", "level_done_control",
       level_done("7")},
      {"832 too easy finishes the programme", 832, kTooEasyY, "832", "program_done_control",
       kProgramDone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h(save_at(row.code));
    // train_to_rating asserts inside a void helper; without this wrapper a failure there would let
    // the row go on from the wrong screen.
    ASSERT_NO_FATAL_FAILURE(train_to_rating(h));
    // Checked before the rating tap, while the rating screen is still the one drawn.
    EXPECT_EQ(body(h.draw()), kRatingText);
    EXPECT_TRUE(draws_text(h.draw(), "Dravelle"));
    h.tap_after_delay(kMidX, row.rating_y);
    EXPECT_EQ(h.screen(), row.screen);
    EXPECT_EQ(h.stored("save1", "Progress"), row.stored);
    EXPECT_EQ(body(h.draw()), row.message);
    EXPECT_TRUE(draws_text(h.draw(), "Dravelle"));
  }
}

// Finishing the programme leaves 833 stored, so the second pass starts from the same code and must
// end on the same screen. Each pass walks back to the start screen, where train_to_rating begins.
TEST(EndOfDay, TheProgrammeCompletesAgainWhenItsLastStageIsTrainedAgain) {
  Harness h(save_at(833));
  for (int day = 0; day < 2; ++day) {
    SCOPED_TRACE(day);
    ASSERT_NO_FATAL_FAILURE(train_to_rating(h));
    h.tap_after_delay(kMidX, kTooEasyY);
    EXPECT_EQ(h.screen(), "program_done_control");
    EXPECT_EQ(h.stored("save1", "Progress"), "833");
    h.tap_after_delay(kMidX, kContinueY);
    h.tap_after_delay(kMidX, 850);  // the record page's Continue
    ASSERT_EQ(h.screen(), "start_control");
  }
}

// What a tap should lead to. Only Records leaves the screen; the other three keep it, and Nothing
// still expects the click sound.
enum class Effect { Nothing, FullEdition, WallPost, Records };

TEST(EndOfDay, Buttons) {
  struct Screen {
    int code;
    double rating_y;
    const char* name;
  };
  // The code and rating pick the closing screen: 111 rated just right stays within its level, 233
  // rated too easy passes into level 3, and 831 rated too easy has no level to pass into.
  const Screen day{111, kJustRightY, "day_done_control"};
  const Screen level{233, kTooEasyY, "level_done_control"};
  const Screen program{831, kTooEasyY, "program_done_control"};
  struct Row {
    const char* name;
    Screen screen;
    double x;
    double y;
    int frames_after;
    Effect effect;
  };
  // The bands leave out both edges: 700, 800 and 900 do nothing, while 701, 799, 801 and 899 act.
  // The day screen has its full edition button between 700 and 800, where the other two have the
  // wall post, with full edition above it. The rows at x 0 and 640 show that the whole width
  // counts.
  const Row rows[] = {
      {"done for today: no button above 700", day, 320, 650, 15, Effect::Nothing},
      {"done for today: y 700", day, 320, 700, 15, Effect::Nothing},
      {"done for today: full edition", day, 320, 701, 15, Effect::FullEdition},
      {"done for today: y 800", day, 320, 800, 15, Effect::Nothing},
      {"done for today: Continue", day, 0, 899, 15, Effect::Records},
      {"done for today: y 900", day, 320, 900, 15, Effect::Nothing},
      {"done for today: Continue too early", day, 320, 850, 14, Effect::Nothing},
      {"level: y 600", level, 320, 600, 15, Effect::Nothing},
      {"level: full edition", level, 640, 601, 15, Effect::FullEdition},
      {"level: y 700", level, 320, 700, 15, Effect::Nothing},
      {"level: wall post", level, 320, 799, 15, Effect::WallPost},
      {"level: y 800", level, 320, 800, 15, Effect::Nothing},
      {"level: Continue", level, 320, 801, 15, Effect::Records},
      {"level: y 900", level, 320, 900, 15, Effect::Nothing},
      {"level: wall post too early", level, 320, 750, 14, Effect::Nothing},
      {"programme: full edition", program, 320, 650, 15, Effect::FullEdition},
      {"programme: wall post", program, 320, 750, 15, Effect::WallPost},
      {"programme: Continue", program, 320, 850, 15, Effect::Records},
      {"programme: y 700", program, 320, 700, 15, Effect::Nothing},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h(save_at(row.screen.code));
    ASSERT_NO_FATAL_FAILURE(train_to_rating(h));
    h.tap_after_delay(kMidX, row.screen.rating_y);
    ASSERT_EQ(h.screen(), row.screen.name);
    (void)h.events();
    // The tap runs one frame itself, so one less is waited here: 15 means 14 frames and then the
    // tap on the 15th, the first that acts, while 14 falls inside the delay.
    h.frames(row.frames_after - 1);
    h.tap(row.x, row.y);
    // Reading the events also clears them, so they are taken once and the click and link checks
    // share the copy.
    const auto events = h.events();
    const auto names = h.controllers();
    // The click sounds for each row, even when the tap comes too early or misses the buttons.
    EXPECT_EQ(clicks(events), 1);
    const auto links = events_with(events, "url");
    if (row.effect == Effect::FullEdition) {
      ASSERT_EQ(links.size(), 1u);
      EXPECT_EQ(links[0]["url"], "full_edition");
    } else {
      EXPECT_TRUE(links.empty());
    }
    // A wall post adds a facebook_post controller, which is not counted as a screen, so the screen
    // check below still finds exactly one.
    EXPECT_EQ(std::count(names.begin(), names.end(), "facebook_post"),
              row.effect == Effect::WallPost ? 1 : 0);
    if (row.effect == Effect::Records) {
      EXPECT_EQ(h.app().runtime().room(), Room::Record);
      EXPECT_EQ(h.screen(), "record_control");
    } else {
      EXPECT_EQ(h.screen(), row.screen.name) << "the screen stays";
    }
  }
}

// Only the first tap waits out the input delay; the later ones go to the same screen, whose delay
// has already passed.
TEST(EndOfDay, EachWallPostTapStartsOneMorePostAndContinueStillLeadsOn) {
  Harness h(save_at(133));
  ASSERT_NO_FATAL_FAILURE(train_to_rating(h));
  h.tap_after_delay(kMidX, kTooEasyY);
  ASSERT_EQ(h.screen(), "level_done_control");
  h.tap_after_delay(kMidX, 650);  // full edition
  h.tap(kMidX, 750);
  h.tap(kMidX, 750);
  auto names = h.controllers();
  // The second post starts while the first is still live, so both are counted.
  EXPECT_EQ(std::count(names.begin(), names.end(), "facebook_post"), 2);
  EXPECT_EQ(h.screen(), "level_done_control");
  // Continue works with two posts live, and screen() would fail if the old screen stayed beside
  // the new one.
  h.tap(kMidX, kContinueY);
  EXPECT_EQ(h.screen(), "record_control");
}

}  // namespace
}  // namespace dravelle::test
