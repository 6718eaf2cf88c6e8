// Catching up on a time the app could not run (a hidden page, a stopped process): the frames of
// that time run at once, quiet frames together, and the app lands where the driver's frame-by-frame
// run lands from the same start.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/training_day/day_steps.hpp"

namespace dravelle::test {
namespace {

constexpr std::uint64_t kDay = 24ull * 60 * 60 * kFramesPerSecond;  // the driver's longest line

void open_records_and_post(Harness& h) {
  h.platform().set_social_status(SocialState::Waiting);  // the login never comes: it keeps polling
  h.tap_after_delay(kMidX, kit::kRecords.y);
  h.tap_after_delay(kMidX, 750);  // Facebook on record page 1
}

struct Start {
  const char* name;
  std::function<void(Harness&)> reach;
};

const std::vector<Start>& starts() {
  static const std::vector<Start> all = {
      {"the start screen", [](Harness& h) { h.frames(3); }},
      {"a set screen in its input delay", [](Harness& h) { start_day(h); }},
      {"the first rest, just begun",
       [](Harness& h) {
         start_day(h);
         done(h);
       }},
      {"the second rest, under way",
       [](Harness& h) {
         start_day(h);
         done(h);
         skip_rest(h);
         done(h);
         h.frames(1000);
       }},
      {"the wall post in flight", open_records_and_post},
  };
  return all;
}

// The app caught up on `frames`: the runtime's catch-up, the clock moved on as the driver moves
// it, after each run of frames.
void catch_up(Harness& h, std::uint64_t frames) {
  h.app().runtime().catch_up(frames, {},
                             [&h](std::uint64_t run) { h.platform().advance_frame(run); });
}

TEST(CatchUp, LandsWhereTheDriversFramesLandFromTheSameStart) {
  const std::uint64_t lengths[] = {1, 2, 29, 31, 1234, 1801, kDay};
  for (const Start& start : starts()) {
    for (const std::uint64_t length : lengths) {
      SCOPED_TRACE(std::string(start.name) + ", " + std::to_string(length) + " frames");
      Harness stepped(save_at(121, 300, 4));
      Harness caught(save_at(121, 300, 4));
      start.reach(stepped);
      start.reach(caught);
      ASSERT_EQ(stepped.sim().state(), caught.sim().state()) << "the same start";
      stepped.frames(static_cast<int>(length));
      catch_up(caught, length);
      EXPECT_EQ(stepped.sim().state(), caught.sim().state());
    }
  }
}

// Away past a rest's end: the next set screen is up, once, with the next set's reps, and the
// end of the rest was told once; away for less, the rest shows the time still to go.
TEST(CatchUp, ARestThatWouldHaveEndedHasEndedOnce) {
  struct Row {
    const char* name;
    std::uint64_t away;
    const char* screen;
    std::optional<std::string> numeral;
    int cues;
  };
  // Stage 2: a rest of 90 seconds; the set before it is 4 reps, set 2 is... from the plan.
  const Row rows[] = {
      {"20 s of a 90 s rest", 20 * kFramesPerSecond, "rest_control", "70", 0},
      {"89 s", 89 * kFramesPerSecond, "rest_control", "1", 0},
      {"90 s: the tick that reaches 0", 90 * kFramesPerSecond, "set_control", std::nullopt, 1},
      {"an hour", 3600ull * kFramesPerSecond, "set_control", std::nullopt, 1},
      {"a day", kDay, "set_control", std::nullopt, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h(save_at(121));
    start_day(h);
    done(h);
    ASSERT_EQ(h.screen(), "rest_control");
    const int reps_of_set2 = h.globals().set2;
    (void)h.events();
    catch_up(h, row.away);
    const std::vector<Json> events = h.events();
    EXPECT_EQ(h.screens(), std::vector<std::string>{row.screen});
    EXPECT_EQ(static_cast<int>(events_with(events, "cue").size()), row.cues);
    if (row.cues > 0) {
      EXPECT_EQ(events_with(events, "cue")[0], Json({{"cue", "rest_over"}}));
      EXPECT_EQ(h.globals().set, 2);
      EXPECT_EQ(h.globals().display, reps_of_set2);
      EXPECT_EQ(numeral(h.draw()), std::to_string(reps_of_set2));
    } else {
      EXPECT_EQ(numeral(h.draw()), row.numeral);
    }
  }
}

}  // namespace
}  // namespace dravelle::test
