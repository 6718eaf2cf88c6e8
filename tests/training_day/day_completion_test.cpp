// The day completion screen: the day's record, the reminder, the rating bands, failed writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/reminder_messages.hpp"
#include "tests/training_day/day_steps.hpp"
#include "tools/kit/forwarding_file_system.hpp"

namespace dravelle::test {
namespace {

const DateTime kMorning = from_civil(CivilTime{2026, 12, 23, 8, 30, 0.0});

// Runs a day up to the set screen of set 3, waits out its delay, and notes the clock of the
// frame that will deliver the last Done.
DateTime ready_for_last_done(Harness& h) {
  h.platform().set_clock(kMorning);
  start_day(h);
  done(h);
  skip_rest(h);
  done(h);
  skip_rest(h);
  h.frames(kInputDelay);
  // The clock moves on after each frame, so the next frame runs at this moment.
  return h.platform().now();
}

TEST(DayCompletion, RecordsTheDayUnderTheCountBeforeIt) {
  struct Row {
    const char* name;
    std::optional<int> stored_day;
    const char* key;
    const char* next_key;
    const char* day_after;
    int days_followed;
  };
  const Row rows[] = {
      {"the first day ever, no Day stored", std::nullopt, "0", "1", "1", 0},
      {"the tenth day", 9, "9", "10", "10", 9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h(save_at(313, 1000, row.stored_day));
    const DateTime at = ready_for_last_done(h);
    h.tap(kMidX, kDoneY);
    ASSERT_EQ(h.screen(), "feedback_control");

    EXPECT_EQ(h.stored("save1", "Day"), row.day_after);
    EXPECT_EQ(h.stored("Date", row.key), "23/12/2026");
    EXPECT_EQ(h.stored("Dailytotal", row.key), "71");
    EXPECT_EQ(h.stored("Date", row.next_key), std::nullopt);
    EXPECT_EQ(h.stored("Dailytotal", row.next_key), std::nullopt);
    EXPECT_EQ(h.stored("save1", "Total"), "1071");
    EXPECT_EQ(h.app().storage().open().next_workout(), at.plus_days(1));

    EXPECT_EQ(h.globals().days_followed, row.days_followed);
    EXPECT_EQ(h.globals().next_workout, at.plus_days(1));
    EXPECT_EQ(h.globals().total, 1049) << "the total read at the last Done, before its reps";
    EXPECT_EQ(h.globals().progress.value(), 313);
  }
}

TEST(DayCompletion, SchedulesOneReminderTwoDaysLater) {
  Harness h(save_at(111));
  const DateTime at = ready_for_last_done(h);
  (void)h.events();
  h.tap(kMidX, kDoneY);
  const auto notifications = events_with(h.events(), "notification");
  ASSERT_EQ(notifications.size(), 1u);
  const Json& note = notifications[0]["notification"];
  EXPECT_EQ(note["at"], timestamp_text(at.plus_days(2)));
  EXPECT_EQ(note["at"].get<std::string>().substr(0, 15), "2026-12-25 08:3");
  EXPECT_EQ(note["title"], "Time to Workout!");
  EXPECT_EQ(note["data"], "daily_reward");
  const auto messages = reminder_messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), note["message"].get<std::string>()),
            messages.end())
      << note["message"];
  // Nothing else is scheduled until the next day is done.
  h.tap_after_delay(kMidX, kJustRightY);
  h.tap_after_delay(kMidX, kContinueY);
  EXPECT_EQ(h.app().runtime().room(), Room::Record);
  EXPECT_TRUE(events_with(h.events(), "notification").empty());
}

TEST(DayCompletion, TwoDaysOnTheSameDate) {
  Harness h(save_at(111, 0));
  h.platform().set_clock(kMorning);
  ASSERT_NO_FATAL_FAILURE(train_to_rating(h));
  h.tap_after_delay(kMidX, kTooEasyY);  // 111 -> 121
  h.tap_after_delay(kMidX, kContinueY);
  ASSERT_EQ(h.screen(), "record_control");
  h.tap_after_delay(kMidX, 850);  // the record page's Continue, back to the start
  ASSERT_EQ(h.screen(), "start_control");
  ASSERT_NO_FATAL_FAILURE(train_to_rating(h));

  EXPECT_EQ(h.stored("save1", "Day"), "2");
  EXPECT_EQ(h.stored("Date", "0"), "23/12/2026");
  EXPECT_EQ(h.stored("Date", "1"), "23/12/2026");
  EXPECT_EQ(h.stored("Dailytotal", "0"), "10");
  EXPECT_EQ(h.stored("Dailytotal", "1"), "16");  // 121: 6, 5, 5
  EXPECT_EQ(h.stored("save1", "Total"), "26");
  EXPECT_EQ(h.globals().days_followed, 1);
  EXPECT_EQ(events_with(h.events(), "notification").size(), 2u);
}

TEST(DayCompletion, RatingBands) {
  // Day code 122: too hard stores 112, just right 122, too easy 132.
  struct Row {
    const char* name;
    double x;
    double y;
    int frames_after;  // from the screen's creation to the frame of the tap
    const char* screen;
    const char* stored;
  };
  const Row rows[] = {
      {"y 600 is above every band", 320, 600, 15, "feedback_control", "122"},
      {"just below 600 is too hard", 320, 600.5, 15, "day_done_control", "112"},
      {"bottom of too hard", 320, 699.5, 15, "day_done_control", "112"},
      {"y 700 is just right", 320, 700, 15, "day_done_control", "122"},
      {"bottom of just right", 320, 799.5, 15, "day_done_control", "122"},
      {"y 800 is too easy", 320, 800, 15, "day_done_control", "132"},
      {"bottom of too easy", 320, 899.5, 15, "day_done_control", "132"},
      {"y 900 matches nothing and the screen stays", 320, 900, 15, "feedback_control", "122"},
      {"far below the buttons", 320, 1200, 15, "feedback_control", "122"},
      {"x does not matter, left", 0, 650, 15, "day_done_control", "112"},
      {"x does not matter, right", 640, 850, 15, "day_done_control", "132"},
      {"within the input delay", 320, 750, 14, "feedback_control", "122"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h(save_at(122));
    ASSERT_NO_FATAL_FAILURE(train_to_rating(h));
    (void)h.events();
    h.frames(row.frames_after - 1);
    h.tap(row.x, row.y);
    EXPECT_EQ(h.screens(), std::vector<std::string>{row.screen});
    EXPECT_EQ(h.stored("save1", "Progress"), row.stored);
    EXPECT_EQ(clicks(h.events()), 1);
    EXPECT_EQ(h.globals().progress.value(), 122) << "the global code stays the day's";
  }
}

TEST(DayCompletion, TapsBelowTheButtonsOnlyClickAndTheRatingStillWorks) {
  Harness h(save_at(112));
  ASSERT_NO_FATAL_FAILURE(train_to_rating(h));
  (void)h.events();
  h.tap_after_delay(kMidX, 900);
  h.tap(kMidX, 950);
  h.tap(kMidX, 1000);
  EXPECT_EQ(h.screen(), "feedback_control");
  EXPECT_EQ(h.stored("save1", "Progress"), "112");
  EXPECT_EQ(h.stored("save1", "Day"), "1") << "the day is recorded once";
  EXPECT_EQ(clicks(h.events()), 3);
  h.tap(kMidX, kTooEasyY);
  EXPECT_EQ(h.screen(), "day_done_control");
  EXPECT_EQ(h.stored("save1", "Progress"), "122");
}

TEST(DayCompletion, AChangedCodeOutsideTheProgrammeStillLeadsOn) {
  for (const double y : {kTooHardY, kJustRightY, kTooEasyY}) {
    SCOPED_TRACE(y);
    Harness h(save_at(140));
    ASSERT_NO_FATAL_FAILURE(train_to_rating(h));
    h.tap_after_delay(kMidX, y);
    EXPECT_EQ(h.screen(), "day_done_control");
    EXPECT_EQ(h.stored("save1", "Progress"), "140");
    EXPECT_EQ(h.stored("Dailytotal", "0"), "10") << "the plan of creation, 4, 3 and 3";
  }
}

TEST(DayCompletion, FailedWritesAreLoggedAndTheDayGoesOn) {
  // The last Done commits twice: first the day's record, then the set's reps.
  struct Row {
    const char* name;
    int failing_commit;  // counted from the last Done; 0 for none
    std::optional<std::string> day;
    std::optional<std::string> total;
    std::size_t log_lines;
  };
  const Row rows[] = {
      {"both writes succeed", 0, "1", "10", 0},
      // The record is kept and goes in with the set's reps, one opening later.
      {"the day's record fails", 1, "1", "10", 1},
      {"the set's reps fail", 2, "1", "7", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    kit::FaultFileSystem files = commit_faults();
    Harness h(files, save_at(111));
    (void)ready_for_last_done(h);
    (void)h.events();
    const int before = commits(files);
    if (row.failing_commit > 0) files.fail_at = files.fail_to = before + row.failing_commit;
    h.tap(kMidX, kDoneY);
    EXPECT_EQ(commits(files) - before, 2) << "one opening for the record, one for the total";
    EXPECT_EQ(h.screen(), "feedback_control");
    EXPECT_EQ(h.stored("save1", "Day"), row.day);
    EXPECT_EQ(h.stored("save1", "Total"), row.total);
    const auto events = h.events();
    EXPECT_EQ(events_with(events, "log").size(), row.log_lines);
    EXPECT_EQ(events_with(events, "message_box").size(), row.log_lines) << "the user is told";
  }
}

TEST(DayCompletion, AFailedRatingWriteIsLoggedAndTheDayStillCloses) {
  kit::FaultFileSystem files = commit_faults();
  Harness h(files, save_at(112));
  ASSERT_NO_FATAL_FAILURE(train_to_rating(h));
  (void)h.events();
  files.fail_at = files.fail_to = commits(files) + 1;
  h.tap_after_delay(kMidX, kTooEasyY);
  EXPECT_EQ(h.screen(), "day_done_control");
  EXPECT_EQ(h.stored("save1", "Progress"), "112");
  EXPECT_EQ(events_with(h.events(), "log").size(), 1u);
  const auto text = body(h.draw());
  ASSERT_TRUE(text);
  EXPECT_EQ(text->find("has been stored"), std::string::npos) << *text;
}

// A full disk from the last Done to the rating: nothing is claimed stored, the user is told once
// in plain words, and the day and the rating are written as soon as a save works again.
TEST(DayCompletion, AFullDiskIsToldOnceAndTheDayIsWrittenWhenSpaceReturns) {
  kit::FaultFileSystem files = commit_faults();
  Harness h(files, save_at(112, 40, 3));
  (void)ready_for_last_done(h);
  (void)h.events();
  files.fail_errno = ENOSPC;
  // The day's record, the set's reps and the rating.
  files.fail_at = commits(files) + 1;
  files.fail_to = commits(files) + 3;
  h.tap(kMidX, kDoneY);
  ASSERT_EQ(h.screen(), "feedback_control");
  h.tap_after_delay(kMidX, kTooEasyY);
  ASSERT_EQ(h.screen(), "day_done_control");
  h.frames(1);
  EXPECT_EQ(h.stored("save1", "Day"), "3");
  EXPECT_EQ(h.stored("Date", "3"), std::nullopt);
  EXPECT_EQ(h.stored("save1", "Progress"), "112");

  const auto events = h.events();
  const auto boxes = events_with(events, "message_box");
  ASSERT_EQ(boxes.size(), 1u) << "one message for the three failed saves";
  EXPECT_EQ(boxes.front()["message_box"],
            "Dravelle could not save: the disk is full. It will try again at the next save.");
  EXPECT_EQ(events_with(events, "log").size(), 3u);
  const auto text = body(h.draw());
  ASSERT_TRUE(text);
  EXPECT_EQ(text->find("has been stored"), std::string::npos) << *text;
  EXPECT_NE(text->find("could not be saved yet"), std::string::npos) << *text;

  // Space returns; the next training day's first set is the next save.
  h.tap_after_delay(kMidX, kContinueY);
  ASSERT_EQ(h.screen(), "record_control");
  h.tap_after_delay(kMidX, kContinueY);
  ASSERT_EQ(h.screen(), "start_control");
  start_day(h);
  done(h);
  EXPECT_EQ(h.stored("save1", "Day"), "4");
  EXPECT_EQ(h.stored("Date", "3"), "23/12/2026");
  EXPECT_EQ(h.stored("Dailytotal", "3"), h.stored("Dailytotal", "3").value_or("missing"));
  EXPECT_TRUE(h.stored("Dailytotal", "3").has_value());
  EXPECT_EQ(h.stored("save1", "Progress"), "122") << "the rating is written too";
  EXPECT_TRUE(h.app().storage().all_saved());
  EXPECT_TRUE(events_with(h.events(), "message_box").empty());
}

// A store that commits its writes later, as the browser's does: while the rating's write is on
// its way the screen claims nothing, neither stored nor failed; once it commits, it says stored.
TEST(DayCompletion, AWriteStillCommittingIsNeitherStoredNorFailed) {
  struct LateFiles : kit::ForwardingFileSystem {
    bool committed = true;
    bool settled() override { return committed; }
  } files;
  Harness h(files, save_at(112, 40, 3));
  (void)ready_for_last_done(h);
  h.tap(kMidX, kDoneY);
  ASSERT_EQ(h.screen(), "feedback_control");
  h.frames(kInputDelay);
  files.committed = false;
  h.tap(kMidX, kTooEasyY);
  ASSERT_EQ(h.screen(), "day_done_control");
  h.frames(1);
  EXPECT_FALSE(h.app().storage().all_saved());
  EXPECT_EQ(body(h.draw()), "You're done for today!");
  files.committed = true;
  h.frames(1);
  const auto text = body(h.draw());
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("has been stored"), std::string::npos) << *text;
  EXPECT_TRUE(events_with(h.events(), "message_box").empty());
}

}  // namespace
}  // namespace dravelle::test
