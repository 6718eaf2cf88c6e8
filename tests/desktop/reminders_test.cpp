// The desktop's reminders in the running window: each due one shows once as the banner, and as a
// system notification too when the window is not in front; what came due while the window was
// closed shows at the next start with one log line; and the command that hands a reminder to
// systemd names this program and the reminder's time as systemd reads it.
#include "frontends/desktop/services/desktop_reminders.hpp"

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/reminder_messages.hpp"
#include "frontends/desktop/services/reminder_timers.hpp"
#include "storage/file_system.hpp"
#include "tools/kit/fault_file_system.hpp"
#include "tools/kit/files.hpp"
#include "tools/kit/fixed_clock.hpp"

namespace dravelle::test {
namespace {

namespace fs = std::filesystem;

class Lines final : public Log {
 public:
  void line(std::string_view text) override { lines.emplace_back(text); }
  // Counts the lines that contain the text, not how often it occurs: a line with it twice adds
  // one.
  [[nodiscard]] int count(std::string_view part) const {
    int n = 0;
    for (const std::string& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> lines;
};

// The order of the members is the order they are built in. `reminders` comes last because it is
// made from the file, the banner, the clock and the log, and its callbacks write to the two lists.
// Those callbacks hold `this`, so a Desk must stay where it was built.
struct Desk {
  // own_files is not built yet when it is passed on here. Only a reference is bound, and the
  // member is ready before `file`, declared after it, is made.
  explicit Desk(const fs::path& folder) : Desk(folder, own_files) {}
  Desk(const fs::path& folder, FileSystem& files)
      : file(folder, clock, files),
        reminders(file, banner, clock, log,
                  {[this](std::string_view title, std::string_view body) {
                     notified.push_back(std::string(title) + ": " + std::string(body));
                     return true;
                   },
                   [this](DateTime at, bool again) {
                     timers.push_back({at, again});
                   }}) {}
  // One frame of the window: the reminders looked at, then the banner's frame.
  void frame(bool in_front) {
    reminders.tick(in_front);
    banner.frame(clock.now(), log);
  }

  // Time stands still until a test moves `at`, so running frames does not make anything fall due.
  kit::FixedClock clock;
  PosixFileSystem own_files;
  ReminderFile file;
  frontend::InAppNotifications banner;
  Lines log;
  std::vector<std::string> notified;
  std::vector<std::pair<DateTime, bool>> timers;
  desktop::DesktopReminders reminders;
};

TEST(DesktopRemindersTest, ADueReminderShowsOnceAsTheBannerAndOutsideWhenNotInFront) {
  struct Row {
    const char* name;
    bool in_front;
    std::size_t notified;
  };
  const Row rows[] = {{"in front", true, 0}, {"behind another window", false, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    kit::TempDir dir;
    Desk desk(dir.path());
    desk.reminders.schedule(desk.clock.now().plus_days(2), kReminderTitle, "Keep going.",
                            kReminderData);
    ASSERT_EQ(desk.timers.size(), 1u) << "handed to the timers at once";
    EXPECT_EQ(desk.timers[0].first, desk.clock.now().plus_days(2));
    // The flag tells a first handing over, false, from one repeated by launch(), true.
    EXPECT_FALSE(desk.timers[0].second);
    // Two days before its time, no number of frames may raise the banner.
    for (int i = 0; i < 30; ++i) desk.frame(row.in_front);
    EXPECT_FALSE(desk.banner.showing());
    desk.clock.at = desk.clock.at.plus_days(2);
    for (int i = 0; i < 30; ++i) desk.frame(row.in_front);
    EXPECT_TRUE(desk.banner.showing());
    EXPECT_EQ(desk.log.count("notification: Time to Workout!: Keep going."), 1);
    EXPECT_EQ(desk.notified.size(), row.notified);
    // The clock set back and on again: no second showing.
    desk.clock.at = desk.clock.at.plus_days(-3);
    for (int i = 0; i < 30; ++i) desk.frame(row.in_front);
    desk.clock.at = desk.clock.at.plus_days(5);
    for (int i = 0; i < 400; ++i) desk.frame(row.in_front);
    EXPECT_EQ(desk.log.count("notification: "), 1);
    EXPECT_EQ(desk.notified.size(), row.notified);
    // A new ReminderFile reads the folder afresh, so this proves that the mark reached the disk
    // and is not just held in memory.
    EXPECT_TRUE(ReminderFile(dir.path(), desk.clock, desk.own_files).list().front().shown);
  }
}

TEST(DesktopRemindersTest, WhatCameDueWhileClosedShowsAtTheNextStartOnceWithOneLogLine) {
  kit::TempDir dir;
  // Kept outside the blocks, so that all three windows measure from the same moment after the
  // first is gone.
  DateTime scheduled_at;
  {
    Desk first(dir.path());
    scheduled_at = first.clock.now();
    // The reminders fall on days 2 to 6. At day 3 those of days 2 and 3 are due, the second at
    // that very moment, and days 4, 5 and 6 are left for the timers.
    for (int day = 0; day < 5; ++day) {
      first.reminders.schedule(scheduled_at.plus_days(2 + day), kReminderTitle,
                               "Day " + std::to_string(day), kReminderData);
    }
  }
  {
    // Three days on: the first two came due while the window was closed.
    Desk next(dir.path());
    // The clock is moved before launch(), which decides by it what was missed.
    next.clock.at = scheduled_at.plus_days(3);
    next.reminders.launch();
    EXPECT_EQ(next.log.count("came due while the window was closed"), 1);
    EXPECT_EQ(next.log.count("2 reminders"), 1);
    ASSERT_EQ(next.timers.size(), 3u) << "what is still to come is handed over again";
    for (const auto& [at, again] : next.timers) EXPECT_TRUE(again);
    // Enough frames for both banners to have their turn, one after the other.
    for (int i = 0; i < 400; ++i) next.frame(true);
    EXPECT_EQ(next.log.count("notification: Time to Workout!: Day 0"), 1);
    EXPECT_EQ(next.log.count("notification: Time to Workout!: Day 1"), 1);
    EXPECT_EQ(next.log.count("notification: "), 2);
  }
  // A third window at the same moment finds both reminders marked as shown in the file, so it
  // neither logs nor shows them.
  Desk after(dir.path());
  after.clock.at = scheduled_at.plus_days(3);
  after.reminders.launch();
  for (int i = 0; i < 400; ++i) after.frame(true);
  EXPECT_EQ(after.log.count("came due"), 0);
  EXPECT_EQ(after.log.count("notification: "), 0);
}

// While writes fail, the reminder lives in memory alone: it must still show once, and its shown
// mark must reach the file when writing works again.
TEST(DesktopRemindersTest, AFullDiskNeitherRepeatsNorLosesOneAndIsNotAskedAtEveryFrame) {
  kit::TempDir dir;
  kit::FaultFileSystem disk;
  Desk desk(dir.path(), disk);
  disk.fail(kit::FileCall::Write, ENOSPC);
  desk.reminders.schedule(desk.clock.now().plus_days(2), kReminderTitle, "Keep going.",
                          kReminderData);
  // The failed write leaves no file behind, not even an empty one.
  EXPECT_FALSE(fs::exists(dir.path() / "reminders.ini"));
  desk.clock.at = desk.clock.at.plus_days(2);
  disk.reset();
  constexpr int kTicks = 10 * desktop::DesktopReminders::kRetryTicks;
  for (int i = 0; i < kTicks; ++i) desk.frame(false);
  EXPECT_EQ(desk.log.count("notification: Time to Workout!: Keep going."), 1);
  EXPECT_EQ(desk.notified.size(), 1u);
  // Ten retry spans allow ten tries and one more at the start, hence 11; a try at each frame would
  // make kTicks of them.
  EXPECT_LE(disk.count(kit::FileCall::Write), 11) << "about one try a second, not one a frame";
  disk.mend();
  // Two retry spans are sure to contain a try after the disk is mended, wherever in its wait the
  // counter stands.
  for (int i = 0; i < 2 * desktop::DesktopReminders::kRetryTicks; ++i) desk.frame(false);
  EXPECT_EQ(desk.log.count("notification: "), 1);
  const std::vector<Reminder> kept = ReminderFile(dir.path(), desk.clock, desk.own_files).list();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(kept.front().shown) << "written, and as shown, once the disk takes it";
}

// systemd's own reading of the time handed over.
std::string systemd_reads(const std::string& calendar) {
  // The quotes keep the date and time together as one argument. Error output joins the rest, so a
  // failing check can print systemd's own complaint.
  const std::string command = "/usr/bin/systemd-analyze calendar '" + calendar + "' 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  // With no pipe the text is empty, and the caller's search for the normalized form then fails.
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  ::pclose(pipe);
  return out;
}

TEST(ReminderTimersTest, TheTimerRunsThisProgramAtTheReminderTime) {
  // The seconds are 9.75 and the timer below says 09: the fraction is cut off, not rounded up to
  // 10.
  const DateTime at = from_civil(CivilTime{2027, 1, 5, 18, 7, 9.75});
  const auto command = desktop::timer_command(at, "/opt/dravelle/dravelle", "/home/u/.local/share",
                                              "/home/u/.local/share/Dravelle/Dravelle/");
  ASSERT_TRUE(command.has_value());
  const std::vector<std::string>& args = *command;
  // Must come first and stop the test, because the indexes and `end() - 3` below need that many
  // elements.
  ASSERT_GE(args.size(), 4u);
  EXPECT_EQ(args[0], "/usr/bin/systemd-run");
  EXPECT_EQ(args[1], "--user");
  const std::vector<std::string> tail(args.end() - 3, args.end());
  // The "--" ends systemd-run's own options, so "--remind" reaches the program and is not taken as
  // an option of systemd-run.
  EXPECT_EQ(tail, (std::vector<std::string>{"--", "/opt/dravelle/dravelle", "--remind"}));
  const auto has = [&](const std::string& arg) {
    return std::find(args.begin(), args.end(), arg) != args.end();
  };
  EXPECT_TRUE(has("--on-calendar=2027-01-05 18:07:09"));
  EXPECT_TRUE(has("--timer-property=AccuracySec=1min"));
  EXPECT_TRUE(has("--setenv=XDG_DATA_HOME=/home/u/.local/share"));
  const std::string out = systemd_reads("2027-01-05 18:07:09");
  EXPECT_NE(out.find("Normalized form: 2027-01-05 18:07:09"), std::string::npos) << out;
  // One timer a folder and time: the same reminder handed over twice names the same unit.
  const auto unit = std::find_if(args.begin(), args.end(),
                                 [](const std::string& a) { return a.starts_with("--unit="); });
  ASSERT_NE(unit, args.end());
  // The whole command is compared, so nothing in it may vary between calls, such as a counter or
  // the current time.
  EXPECT_EQ(*desktop::timer_command(at, "/opt/dravelle/dravelle", "/home/u/.local/share",
                                    "/home/u/.local/share/Dravelle/Dravelle/"),
            args);
  const auto other = desktop::timer_command(at, "/opt/dravelle/dravelle", "/tmp/other",
                                            "/tmp/other/Dravelle/Dravelle/");
  ASSERT_TRUE(other.has_value());
  // The time and the program are the same as before and just the folder differs, so the unit's
  // name must depend on the folder too. Otherwise two data folders would claim one timer.
  EXPECT_EQ(std::find(other->begin(), other->end(), *unit), other->end());
}

// Such input yields no command at all, rather than an escaped one. Systemd gives "$" and "%" a
// meaning of their own in a command line, so a path with either could reach the program changed.
TEST(ReminderTimersTest, NothingSystemdWouldExpandIsHandedOver) {
  struct Row {
    const char* name;
    const char* program;
    const char* home;
  };
  const Row rows[] = {
      {"a variable in the program's path", "/home/$USER/dravelle", "/home/u/.local/share"},
      {"a specifier in the program's path", "/home/100%/dravelle", "/home/u/.local/share"},
      {"a variable in the data folder", "/opt/dravelle", "/home/${HOME}/share"},
      {"a line break in the data folder", "/opt/dravelle", "/home/u\n/share"},
      {"a program named relative to somewhere", "dravelle", "/home/u/.local/share"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The time is an ordinary one, counted in days with .5 for noon, so a refusal can only come
    // from the row's program or folder.
    EXPECT_FALSE(desktop::timer_command(DateTime{46'000.5}, row.program, row.home,
                                        fs::path(row.home) / "Dravelle/Dravelle")
                     .has_value());
  }
}

}  // namespace
}  // namespace dravelle::test
