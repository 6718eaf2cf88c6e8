// The reminders file: what is scheduled outlives the process, each reminder is shown once
// whatever the clock does, a damaged or hostile file never stops the app and is kept aside, and
// the save file's reset leaves the reminders alone.
#include "storage/reminder_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/file_system.hpp"
#include "storage/save_file.hpp"
#include "tools/kit/files.hpp"
#include "tools/kit/fixed_clock.hpp"

namespace dravelle::test {
namespace {

namespace fs = std::filesystem;
using kit::read_file;
using kit::TempDir;
using kit::write_file;

constexpr const char* kTitle = "Time to Workout!";
constexpr const char* kMessage = "Today\u2019s effort is tomorrow\u2019s strength.";

// Directory order is unspecified, so callers may count the copies, or take the first only after
// checking that there is exactly one.
std::vector<fs::path> reminder_copies(const fs::path& dir) {
  std::vector<fs::path> copies;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with("reminders.ini.bad-")) {
      copies.push_back(entry.path());
    }
  }
  return copies;
}

// The framework builds a new fixture for each test, so each starts with its own folder. The files
// opened on these members are locals of the test bodies and are gone before the members are
// destroyed.
class ReminderFileTest : public ::testing::Test {
 protected:
  [[nodiscard]] fs::path file() const { return dir.path() / "reminders.ini"; }

  TempDir dir;
  kit::FixedClock clock;
  PosixFileSystem files;
};

TEST_F(ReminderFileTest, FiveDaysInARowAreKeptForTheNextProcessExactly) {
  {
    // The inner scope ends this object before the next one is made, so what the second lists can
    // only have come from disk.
    ReminderFile reminders(dir.path(), clock, files);
    for (int day = 0; day < 5; ++day) {
      // A time of day that has no short decimal form.
      ASSERT_TRUE(
          reminders.add(DateTime{46'016.0 + day + 1.0 / 3.0}, kTitle, kMessage, "daily_reward"));
    }
  }
  ReminderFile later(dir.path(), clock, files);
  const std::vector<Reminder> kept = later.list();
  ASSERT_EQ(kept.size(), 5u);
  for (int day = 0; day < 5; ++day) {
    SCOPED_TRACE(day);
    // Compared exactly: a time written with too few digits would return as a neighbouring double
    // and fail here.
    EXPECT_EQ(kept[day].at, DateTime{46'016.0 + day + 1.0 / 3.0});
    EXPECT_EQ(kept[day].title, kTitle);
    EXPECT_EQ(kept[day].message, kMessage);
    EXPECT_EQ(kept[day].data, "daily_reward");
    EXPECT_FALSE(kept[day].shown);
  }
  EXPECT_FALSE(later.damaged());
  ASSERT_TRUE(later.next_due().has_value());
  // With none shown yet, the next one due is the earliest, day 0 at 46016 and a third.
  EXPECT_EQ(*later.next_due(), DateTime{46'016.0 + 1.0 / 3.0});
}

TEST_F(ReminderFileTest, TextsComeBackAsTheyWereGiven) {
  const std::vector<std::string> texts = {"  spaces at both ends  ", "\"quoted\"", "a=b [c]",
                                          "#not a comment", ""};
  {
    ReminderFile reminders(dir.path(), clock, files);
    // All five have the same time, so they must neither be merged nor change places: the loop
    // below expects them in the order they were added.
    for (const std::string& text : texts) ASSERT_TRUE(reminders.add(DateTime{1}, text, text, text));
  }
  const std::vector<Reminder> kept = ReminderFile(dir.path(), clock, files).list();
  ASSERT_EQ(kept.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(kept[i].title, texts[i]);
    EXPECT_EQ(kept[i].message, texts[i]);
    EXPECT_EQ(kept[i].data, texts[i]);
  }
}

// Each row moves the clock and shows what is due; a reminder at day 10 is shown exactly once.
TEST_F(ReminderFileTest, TheClockGoingBackOrForwardNeitherLosesNorRepeatsOne) {
  // One look at the file: the clock's time, and how many reminders that look must show.
  struct Step {
    double now;
    int shown;
  };
  struct Row {
    const char* name;
    std::vector<Step> steps;
  };
  // In "back after it was shown" the look at 10.5 shows it, 9 is too early, and the second 10.5
  // shows nothing although the time is due again. What prevents the repeat is the stored mark, not
  // a comparison with the time of the last look.
  const std::vector<Row> rows = {
      {"on time", {{9.9, 0}, {10.0, 1}, {10.1, 0}}},
      {"forward past it", {{5, 0}, {40, 1}, {41, 0}}},
      {"back after it was shown", {{10.5, 1}, {9, 0}, {10.5, 0}, {11, 0}}},
      {"back before it was due", {{9.5, 0}, {2, 0}, {9.99, 0}, {10.01, 1}, {3, 0}, {12, 0}}},
      {"forward, back and forward again", {{30, 1}, {1, 0}, {30, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A folder for each row, so that a shown mark from one row cannot hide the reminder in the
    // next.
    TempDir folder;
    {
      ReminderFile scheduling(folder.path(), clock, files);
      ASSERT_TRUE(scheduling.add(DateTime{10}, kTitle, kMessage, "daily_reward"));
    }
    int total = 0;
    for (const Step& step : row.steps) {
      SCOPED_TRACE(step.now);
      // Each look is a process of its own, as each `dravelle --remind` is.
      ReminderFile reminders(folder.path(), clock, files);
      // Counted apart from the returned number, so that a reminder reported as shown without
      // reaching the callback would be noticed.
      int calls = 0;
      const auto shown = reminders.show_due(DateTime{step.now}, [&](const Reminder& r) {
        EXPECT_EQ(r.message, kMessage);
        ++calls;
        return true;
      });
      // An empty result means the look could not be made, as when the file is busy; a look that
      // finds nothing due returns 0.
      ASSERT_TRUE(shown.has_value());
      EXPECT_EQ(*shown, step.shown);
      EXPECT_EQ(calls, step.shown);
      total += calls;
    }
    EXPECT_EQ(total, 1);
  }
}

// The callback's answer decides the mark: false leaves the reminder uncounted and unshown, so a
// later look at the same time offers it again. New objects read the file to check that the mark,
// or its absence, was stored.
TEST_F(ReminderFileTest, OneNobodyCouldShowWaitsForTheNextLook) {
  ReminderFile reminders(dir.path(), clock, files);
  ASSERT_TRUE(reminders.add(DateTime{10}, kTitle, kMessage, "daily_reward"));
  EXPECT_EQ(reminders.show_due(DateTime{11}, [](const Reminder&) { return false; }), 0);
  EXPECT_FALSE(ReminderFile(dir.path(), clock, files).list().front().shown);
  EXPECT_EQ(reminders.show_due(DateTime{11}, [](const Reminder&) { return true; }), 1);
  EXPECT_TRUE(ReminderFile(dir.path(), clock, files).list().front().shown);
}

TEST_F(ReminderFileTest, ABusyFileHoldsTheReminderAndWritesItLater) {
  ReminderFile reminders(dir.path(), clock, files);
  ASSERT_TRUE(reminders.add(DateTime{10}, kTitle, "first", "daily_reward"));
  // The first add has already made the lock file, so it opens without O_CREAT. A flock lock
  // belongs to the open file description, so this second opening conflicts with the storage's own
  // even within one process.
  const int other = ::open((dir.path() / "reminders.ini.lock").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);  // another copy of the app at the file
  // False means not written, not lost: the reminder stays in this object's memory, while a new
  // reader still finds only the first.
  EXPECT_FALSE(reminders.add(DateTime{12}, kTitle, "second", "daily_reward"));
  EXPECT_EQ(reminders.list().size(), 2u) << "held, and listed all the same";
  EXPECT_EQ(ReminderFile(dir.path(), clock, files).list().size(), 1u);
  // Nothing is shown while the file is busy, and each is shown once it is free.
  EXPECT_FALSE(reminders.show_due(DateTime{20}, [](const Reminder&) { return true; }));
  ::close(other);
  // Closing the descriptor released the lock, so the held reminder can now be written. Both times,
  // 10 and 12, lie before 20, so the next look shows two and the one after it none.
  EXPECT_TRUE(reminders.flush());
  EXPECT_EQ(reminders.show_due(DateTime{20}, [](const Reminder&) { return true; }), 2);
  EXPECT_EQ(reminders.show_due(DateTime{20}, [](const Reminder&) { return true; }), 0);
  const std::vector<Reminder> kept = ReminderFile(dir.path(), clock, files).list();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[1].message, "second");
}

// Age is measured from the newest reminder and not from the clock. The old one at day 10 survives
// while the newest is kShownKeptDays - 1 days ahead, and is dropped by the add that puts it
// kShownKeptDays + 1 days behind.
TEST_F(ReminderFileTest, ShownOnesFarBehindTheNewestAreDropped) {
  ReminderFile reminders(dir.path(), clock, files);
  ASSERT_TRUE(reminders.add(DateTime{10}, kTitle, "old", ""));
  ASSERT_EQ(reminders.show_due(DateTime{10}, [](const Reminder&) { return true; }), 1);
  ASSERT_TRUE(reminders.add(DateTime{10 + kShownKeptDays - 1}, kTitle, "recent", ""));
  EXPECT_EQ(reminders.list().size(), 2u) << "still within the days kept";
  ASSERT_TRUE(reminders.add(DateTime{10 + kShownKeptDays + 1}, kTitle, "newest", ""));
  // A new object reads the file, which shows that the drop was written and not just made in
  // memory.
  const std::vector<Reminder> kept = ReminderFile(dir.path(), clock, files).list();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].message, "recent");
}

// One complete reminder that most rows build on; a readable count of 1 there means this one
// survived the damage added after it.
const std::string kGood =
    "[1]\nAt=10\nTitle=\"Time to Workout!\"\nMessage=\"Keep going.\"\n"
    "Data=\"daily_reward\"\nShown=0\n";

TEST_F(ReminderFileTest, DamagedAndHostileFilesNeverStopItAndAreKeptAside) {
  struct Row {
    const char* name;
    std::string bytes;
    std::size_t readable;  // reminders that can still be read from it
  };
  // Time, title and message are required, while Data and Shown may be missing: the first row ends
  // in "Show" and still yields its reminder, and the row with a key twice yields two. The first 10
  // bytes hold only the header and the time, so nothing is readable. [01] is the number 1 again
  // and is not taken. The NUL row gives its length of 10, or the string would end at the NUL.
  const std::vector<Row> rows = {
      {"cut short in its last line", kGood.substr(0, kGood.size() - 4), 1},
      {"cut short before its title", kGood.substr(0, 10), 0},
      {"cut short after a good one", kGood + "[2]\nAt=11\nTitle=\"T\"\nMess", 1},
      {"a line that is no INI", kGood + "this is not ini\n", 1},
      {"a key twice", kGood + "[2]\nAt=11\nAt=12\nTitle=\"T\"\nMessage=\"M\"\n", 2},
      {"a NUL byte", kGood + std::string("[2]\nAt=1\0\n", 10), 1},
      {"a time that is no number", kGood + "[2]\nAt=soon\nTitle=\"T\"\nMessage=\"M\"\n", 1},
      {"a time past any double", kGood + "[2]\nAt=1e999\nTitle=\"T\"\nMessage=\"M\"\n", 1},
      {"no message", kGood + "[2]\nAt=11\nTitle=\"T\"\n", 1},
      {"shown as neither 0 nor 1", kGood + "[2]\nAt=11\nTitle=\"T\"\nMessage=\"M\"\nShown=2\n", 1},
      {"a section that is no number", kGood + "[x]\nAt=11\nTitle=\"T\"\nMessage=\"M\"\n", 1},
      {"a number written twice", kGood + "[01]\nAt=11\nTitle=\"T\"\nMessage=\"M\"\n", 1},
      {"invalid UTF-8", kGood + "[2]\nAt=11\nTitle=\"\xff\"\nMessage=\"M\"\n", 1},
      {"larger than a reminders file can be", kGood + std::string(kMaxReminderFileSize, '#') + "\n",
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir folder;
    const fs::path path = folder.path() / "reminders.ini";
    write_file(path, row.bytes);
    ReminderFile reminders(folder.path(), clock, files);
    EXPECT_TRUE(reminders.damaged());
    EXPECT_EQ(reminders.list().size(), row.readable);
    // The first write replaces the damaged file, so by the time it returns the old bytes must be
    // in a copy.
    ASSERT_TRUE(reminders.add(DateTime{20}, kTitle, kMessage, "daily_reward"));
    const std::vector<fs::path> copies = reminder_copies(folder.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(read_file(copies.front()), row.bytes) << "kept byte for byte";
    ReminderFile after(folder.path(), clock, files);
    EXPECT_FALSE(after.damaged());
    const std::vector<Reminder> kept = after.list();
    // The write carries over what was readable and adds the new one, so a damaged neighbour costs
    // no good reminder.
    ASSERT_EQ(kept.size(), row.readable + 1);
    EXPECT_EQ(kept.back().message, kMessage);
    // A later write finds a clean file and keeps no second copy.
    ASSERT_TRUE(after.add(DateTime{21}, kTitle, kMessage, "daily_reward"));
    EXPECT_EQ(reminder_copies(folder.path()).size(), 1u);
  }
}

// Whatever number the added reminder gets when 1000000000 is already in use, a new reader must
// accept the file. The old one is marked shown and lies 10 days behind the new one, so it stays
// only while kShownKeptDays covers that gap.
TEST_F(ReminderFileTest, AFileNumberedUpToTheLimitLeavesRoomForMore) {
  write_file(file(), "[1000000000]\nAt=10\nTitle=T\nMessage=M\nShown=1\n");
  {
    ReminderFile reminders(dir.path(), clock, files);
    EXPECT_FALSE(reminders.damaged());
    ASSERT_TRUE(reminders.add(DateTime{20}, kTitle, kMessage, "daily_reward"));
  }
  ReminderFile after(dir.path(), clock, files);
  EXPECT_FALSE(after.damaged());
  const std::vector<Reminder> kept = after.list();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_TRUE(kept[0].shown);
  EXPECT_EQ(kept[1].message, kMessage);
}

TEST_F(ReminderFileTest, WhatIsNotAFileIsNeverWrittenThrough) {
  const fs::path elsewhere = dir.path() / "elsewhere.ini";
  write_file(elsewhere, kGood);
  // The link leads to a valid reminders file, so an empty list below proves that it was not
  // followed for reading.
  fs::create_symlink(elsewhere, file());
  ReminderFile reminders(dir.path(), clock, files);
  EXPECT_TRUE(reminders.list().empty());
  (void)reminders.add(DateTime{20}, kTitle, kMessage, "daily_reward");
  // The result of the add is ignored, since only the link's target matters here: it must keep its
  // bytes whether or not the add succeeded.
  EXPECT_EQ(read_file(elsewhere), kGood);
}

TEST_F(ReminderFileTest, ResettingTheHistoryWithdrawsNoReminder) {
  ReminderFile reminders(dir.path(), clock, files);
  ASSERT_TRUE(reminders.add(DateTime{20}, kTitle, kMessage, "daily_reward"));
  const std::string before = read_file(file());
  SaveStorage save(dir.path(), clock, files);
  // Gives the reset a save file to delete, in the same folder as the reminders.
  ASSERT_EQ(save.perform(AddReps{10}), WriteResult::Ok);
  ASSERT_EQ(save.remove(), WriteResult::Ok);
  // Comparing bytes is stricter than counting reminders: even a rewrite with the same content in
  // another form would fail.
  EXPECT_EQ(read_file(file()), before);
  EXPECT_EQ(ReminderFile(dir.path(), clock, files).list().size(), 1u);
}

}  // namespace
}  // namespace dravelle::test
