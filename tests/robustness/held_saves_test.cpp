// Saves that cannot be made at once: another process holding the folder's lock through a whole
// training day, a second copy of the app stopped and resumed at random moments, a quit while
// the disk is full. The app never waits for the lock, keeps every set and day as the action it
// is, tells the user once, and never says "stored" before it is.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "robustness_support.hpp"
#include "screen_base/save_close.hpp"
#include "tests/support/harness.hpp"
#include "tests/support/sim_run.hpp"
#include "tools/kit/fault_file_system.hpp"
#include "tools/kit/slow_file_system.hpp"
#include "tools/robustness/app_walker.hpp"

namespace dravelle::test {
namespace {

namespace fs = std::filesystem;

/// Another process that holds the folder's lock from its construction until release().
class LockHolder {
 public:
  explicit LockHolder(const fs::path& lock_path) {
    int ready[2];
    int done[2];
    if (::pipe(ready) != 0 || ::pipe(done) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(done[1]);
      const int fd = ::open(lock_path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
      const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
      (void)::write(ready[1], &ok, 1);
      char byte = 0;
      while (::read(done[0], &byte, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    release_fd_ = done[1];
    char ok = 'n';
    held_ = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
    ::close(ready[0]);
  }
  ~LockHolder() { release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  [[nodiscard]] bool held() const { return held_; }
  /// Lets the lock go: the process ends.
  void release() {
    if (release_fd_ < 0) return;
    ::close(release_fd_);
    release_fd_ = -1;
    int status = 0;
    (void)::waitpid(pid_, &status, 0);
  }

 private:
  pid_t pid_ = -1;
  int release_fd_ = -1;
  bool held_ = false;
};

TEST(HeldSavesTest, LockHeldThroughAWholeDayIsToldOnceAndTheDayIsSavedAfterIt) {
  Harness h(kReturningSave);
  const std::string before = read_file(h.dir().save_path());
  LockHolder other(h.dir().file("savedata.ini.lock"));
  ASSERT_TRUE(other.held());
  (void)h.events();

  AppWalker walker(h.sim(), 3);
  ASSERT_TRUE(walker.training_day());
  EXPECT_EQ(read_file(h.dir().save_path()), before) << "nothing written under another's lock";
  EXPECT_FALSE(h.app().storage().all_saved());
  const auto events = h.events();
  const auto boxes = events_with(events, "message_box");
  ASSERT_EQ(boxes.size(), 1u) << "told once for the whole day";
  EXPECT_EQ(boxes.front()["message_box"], failure_message(SaveProblem::Busy));
  // The screens went on with what the day did, as if it were saved: record page 1 counted it.
  EXPECT_EQ(h.globals().days_followed, 8);

  other.release();
  h.frames(1);
  EXPECT_TRUE(h.app().storage().all_saved());
  Sections saved = sections_of(read_file(h.dir().save_path()));
  EXPECT_EQ(saved["save1"]["Day"], "8");
  ASSERT_EQ(saved["Dailytotal"].count("7"), 1u);
  EXPECT_EQ(saved["save1"]["Total"], std::to_string(412 + std::stoi(saved["Dailytotal"]["7"])));
  EXPECT_EQ(saved["Date"].count("7"), 1u);
  EXPECT_TRUE(events_with(h.events(), "message_box").empty());
}

// One training day per round, with waits long enough for the other copy to step in, and a state
// on the end-of-day screen, where the text says whether the feedback was stored.
std::string days_on(const char* clock, int days) {
  std::string day = "frames 46\ntap 320 500\nframes 46\ntap 320 750\n";
  for (int step = 0; step < 5; ++step) day += "frames 46\ntap 320 850\n";
  day += "frames 46\ntap 320 750\nframes 1\nstate\nframes 46\ntap 320 850\nframes 46\n";
  day += "tap 320 850\n";
  std::string script = std::string("clock ") + clock + "\n";
  for (int i = 0; i < days; ++i) script += day;
  return script;
}

/// Whether the child `pid` has not ended yet; it is left to be waited for.
bool running(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

bool says_stored(const Json& state) {
  for (const Json& command : state["draw"]) {
    if (command.contains("text") &&
        command["text"].get<std::string>().find("has been stored") != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST(HeldSavesTest, TwoCopiesWithOneStoppedAndResumedKeepEverySetAndDay) {
  const int days = static_cast<int>(env_number("DRAVELLE_STOPPED_COPY_DAYS", 150));
  TempDir work;
  const fs::path data = work.path() / "data";
  fs::create_directories(data);
  write_file(data / "savedata.ini", "[save1]\nFirsttime=0\n");
  // Each copy trains on a date of its own, so that the file tells whose day each entry is.
  const std::vector<std::string> dates{"1/1/2026", "15/6/2027"};
  std::mt19937 random(static_cast<unsigned>(env_number("DRAVELLE_STOPPED_COPY_SEED", 7)));
  int stops = 0;
  const auto runs = run_sims_at_once(
      work, data, {days_on("2026-01-01 09:00:00", days), days_on("2027-06-15 09:00:00", days)},
      [&](const std::vector<pid_t>& copies) {
        // The stopped copy is stopped at random moments, inside its lock or not, while the
        // other trains; each time it runs on long enough to end the action it was in, as a
        // stopped process that is resumed does, so that the other's last try at quit finds the
        // lock free and nothing is lost at the end.
        for (int i = 0; i < 8 && running(copies[0]); ++i) {
          std::this_thread::sleep_for(
              std::chrono::milliseconds((i == 0 ? 5 : 100) + random() % 50));
          if (::kill(copies[1], SIGSTOP) != 0) break;
          ++stops;
          std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 250));
          (void)::kill(copies[1], SIGCONT);
        }
      });
  ASSERT_GT(stops, 0);
  for (std::size_t copy = 0; copy < runs.size(); ++copy) {
    SCOPED_TRACE("copy " + std::to_string(copy));
    ASSERT_EQ(runs[copy].status, 0) << runs[copy].errors;
    ASSERT_EQ(runs[copy].states.size(), static_cast<std::size_t>(days));
    // Whenever the end screen says "stored", this copy's days so far are on disk already: the
    // state's save is read from the disk in the same step, and only this copy writes its days.
    int shown_stored = 0;
    for (std::size_t day = 0; day < runs[copy].states.size(); ++day) {
      const Json& state = runs[copy].states[day];
      if (!says_stored(state)) continue;
      ++shown_stored;
      int on_disk = 0;
      for (const auto& [index, date] : state["save"]["Date"].items()) {
        on_disk += date.get<std::string>() == dates[copy] ? 1 : 0;
      }
      EXPECT_GE(on_disk, static_cast<int>(day) + 1) << "\"stored\" shown on day " << day + 1;
    }
    RecordProperty("shown_stored_" + std::to_string(copy), shown_stored);
  }
  const auto bytes = file_bytes(data / "savedata.ini");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(check_save_text(*bytes), "");
  Sections saved = sections_of(*bytes);
  EXPECT_EQ(saved["save1"]["Day"], std::to_string(2 * days));
  std::map<std::string, int> days_by_date;
  for (const auto& [index, date] : saved["Date"]) ++days_by_date[date];
  EXPECT_EQ(days_by_date[dates[0]], days);
  EXPECT_EQ(days_by_date[dates[1]], days);
  long long reps = 0;
  for (const auto& [index, value] : saved["Dailytotal"]) reps += std::stoll(value);
  EXPECT_EQ(saved["save1"]["Total"], std::to_string(reps)) << "every set of every day";
  RecordProperty("stops", stops);
}

// The window's writes go on a thread of their own: with the disk's fsync held back, the day goes
// on at once through its sets, rating and end screen, which says only that the day is done; once
// the disk lets the writes through, it says the feedback was stored, and the day is on disk.
TEST(HeldSavesTest, ADayWrittenInTheBackgroundIsCalledStoredOnlyOnceOnDisk) {
  kit::SlowFileSystem files;
  Harness h(files, "[save1]\nFirsttime=0\n");
  h.app().storage().write_in_background();
  AppWalker walker(h.sim(), 5);
  int checked = 0;
  for (int day = 0; day < 6 && checked < 2; ++day) {
    SCOPED_TRACE(day);
    files.close_gate();
    int steps = 0;
    for (; steps < 400 && walker.screen() != "day_done_control" &&
           walker.screen() != "level_done_control" && walker.screen() != "program_done_control";
         ++steps) {
      walker.step();
    }
    ASSERT_LT(steps, 400) << "no end-of-day screen";
    const bool day_done = walker.screen() == "day_done_control";
    h.frames(2);
    if (day_done) {
      EXPECT_FALSE(says_stored(Json{{"draw", h.draw()}})) << "stored before on disk";
      EXPECT_NE(h.stored("save1", "Day"), std::to_string(day + 1));
    }
    files.open_gate();
    for (int frame = 0; frame < 5000 && !h.app().storage().all_saved(); ++frame) {
      h.frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(h.app().storage().all_saved());
    h.frames(1);
    EXPECT_EQ(h.stored("save1", "Day"), std::to_string(day + 1));
    if (day_done) {
      EXPECT_TRUE(says_stored(Json{{"draw", h.draw()}}));
      ++checked;
    }
    for (steps = 0; steps < 400 && walker.screen() != "start_control"; ++steps) walker.step();
  }
  EXPECT_GE(checked, 1) << "no day ended on the day-done screen";
}

// A quit with a held day: the last try saves it when the disk has room again; when it still has
// none, the user is told before the app goes. Either way nothing is lost without a word.
TEST(HeldSavesTest, QuitWithTheDiskFullSavesTheHeldDayOrSaysItIsLost) {
  struct Row {
    const char* name;
    bool room_at_quit;
  };
  for (const Row row : {Row{"room again at quit", true}, Row{"still full at quit", false}}) {
    SCOPED_TRACE(row.name);
    kit::FaultFileSystem disk;
    Harness h(disk, kReturningSave);
    disk.fail(kit::FileCall::Write, ENOSPC);
    AppWalker walker(h.sim(), 3);
    ASSERT_TRUE(walker.training_day());
    EXPECT_FALSE(h.app().storage().all_saved());
    EXPECT_EQ(events_with(h.events(), "message_box").size(), 1u);

    if (row.room_at_quit) disk.mend();
    const auto told = h.app().last_try();
    disk.mend();
    h.sim().relaunch();
    const auto day = h.stored("save1", "Day");
    if (row.room_at_quit) {
      EXPECT_EQ(told, std::nullopt);
      EXPECT_EQ(day, "8");
      EXPECT_TRUE(h.stored("Date", "7").has_value());
    } else {
      EXPECT_EQ(told, quit_message(SaveProblem::DiskFull));
      ASSERT_TRUE(told);
      EXPECT_NE(told->find("the disk is full"), std::string::npos);
    }
    EXPECT_TRUE(day == "8" || told) << "the day is there, or the user was told";
  }
}

}  // namespace
}  // namespace dravelle::test
