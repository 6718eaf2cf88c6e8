// A whole first training day through dravelle-sim, as a user of the driver runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/reminder_messages.hpp"
#include "tests/support/harness.hpp"
#include "tests/support/sim_run.hpp"

namespace dravelle::test {
namespace {

// A tap is only queued, so each is followed by "frames 1" to deliver it; "frames 15" waits out a
// new screen's input delay. The three sets of 4, 3 and 3 reps make the day's total of 10. Each
// "state" prints one JSON line, and the tests index the parsed states in that order: first rest,
// last set, record pages.
constexpr const char* kFirstDay = R"(# a fresh install, first training day
clock 2026-12-23 08:30:00
frames 15
tap 320 500      # Training
frames 1
prompt-answer 8  # at most 10: easy, code 111
frames 1
tap 320 750      # Start Today: 4 squats
frames 1
frames 15
tap 320 850      # Done
frames 1
state
frames 15
tap 320 850      # Continue skips the rest: 3 hip extensions
frames 1
frames 15
tap 320 850      # Done
frames 1
frames 1800      # the whole minute of rest: 3 lunges
state
frames 15
tap 320 850      # Done: the day is recorded
frames 1
frames 15
tap 320 750      # just right
frames 1
frames 15
tap 320 850      # Continue to the record pages
frames 1
state
)";

// Copies the state's JSON array into the vector type that events_with takes.
std::vector<Json> events_of(const Json& state) {
  return state["events"].get<std::vector<Json>>();
}

TEST(DriverScript, AFreshInstallThroughAWholeDayToTheRecords) {
  TempDir dir;
  const SimRun run = run_sim(dir, kFirstDay, "--seed 3");
  ASSERT_EQ(run.status, 0) << run.errors;
  // A state line that failed to parse would be dropped and shift the indexes used below, so the
  // count is checked first.
  ASSERT_EQ(run.states.size(), 3u);

  const Json& first_rest = run.states[0];
  EXPECT_EQ(first_rest["room"], "rm_training");
  EXPECT_EQ(first_rest["controllers"], Json::parse(R"(["oControl","rest_control"])"));
  EXPECT_TRUE(draws_text(first_rest["draw"], "60"));
  // The first set's 4 reps are stored at its Done, not at the end of the day, and the set number
  // has already moved on to 2 during the rest.
  EXPECT_EQ(first_rest["save"]["save1"]["Total"], "4");
  EXPECT_EQ(first_rest["globals"]["set"], 2);

  // No tap ended the second rest: its 1800 frames ran out and brought up the set screen by
  // themselves.
  const Json& last_set = run.states[1];
  EXPECT_EQ(last_set["controllers"], Json::parse(R"(["oControl","set_control"])"));
  EXPECT_NE(find_drawn(last_set["draw"], "spr_3_200"), nullptr);
  EXPECT_TRUE(draws_text(last_set["draw"], "3"));

  const Json& end = run.states[2];
  EXPECT_EQ(end["room"], "rm_record");
  EXPECT_EQ(end["controllers"], Json::parse(R"(["oControl","record_control"])"));
  const Json& save = end["save"];
  EXPECT_EQ(save["save1"]["Firsttime"], "0");
  EXPECT_EQ(save["save1"]["Progress"], "111");
  EXPECT_EQ(save["save1"]["Total"], "10");
  EXPECT_EQ(save["save1"]["Day"], "1");
  // The day is filed under the count before it, 0, while Day has become 1. Comparing the whole
  // object also rules out further keys.
  EXPECT_EQ(save["Date"], Json::parse(R"({"0":"23/12/2026"})"));
  EXPECT_EQ(save["Dailytotal"], Json::parse(R"({"0":"10"})"));

  // The last Done comes after the second state, so its notification is looked for in the third.
  const auto notes = events_with(events_of(end), "notification");
  ASSERT_EQ(notes.size(), 1u);
  const Json& note = notes[0]["notification"];
  // Json keeps keys in insertion order, so this checks the order of the printed fields as well as
  // their names.
  std::vector<std::string> fields;
  for (const auto& [name, value] : note.items()) fields.push_back(name);
  EXPECT_EQ(fields, (std::vector<std::string>{"at", "title", "message", "data"}));
  // Nextworkout is stored as a number in text form. The last Done on the 23rd puts it on the 24th,
  // and the reminder a day later on the 25th.
  const DateTime next{std::stod(save["save1"]["Nextworkout"].get<std::string>())};
  EXPECT_EQ(note["at"], timestamp_text(next.plus_days(1))) << "one day after the next workout";
  // Compared only to the hour, because the script's frames have moved the clock past 08:30 by the
  // last Done.
  EXPECT_EQ(note["at"].get<std::string>().substr(0, 13), "2026-12-25 08");
  EXPECT_EQ(note["title"], "Time to Workout!");
  EXPECT_EQ(note["data"], "daily_reward");
  const auto messages = reminder_messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), note["message"].get<std::string>()),
            messages.end());
}

// Each run gets its own empty directory, so no save is carried over from the first run to the
// second.
TEST(DriverScript, TheSameSeedPicksTheSameReminder) {
  std::vector<std::string> picked;
  for (const char* seed : {"--seed 11", "--seed 11"}) {
    TempDir dir;
    const SimRun run = run_sim(dir, kFirstDay, seed);
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto notes = events_with(events_of(run.states.back()), "notification");
    // Stops the test before the index below if a run scheduled no reminder, and guarantees one
    // message from each run.
    ASSERT_EQ(notes.size(), 1u);
    picked.push_back(notes[0]["notification"]["message"]);
  }
  EXPECT_EQ(picked[0], picked[1]);
}

}  // namespace
}  // namespace dravelle::test
