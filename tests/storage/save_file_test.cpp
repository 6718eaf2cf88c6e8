#include "storage/save_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <filesystem>
#include <locale>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/number_text.hpp"
#include "save_folder.hpp"
#include "tools/kit/fault_file_system.hpp"
#include "tools/kit/files.hpp"
#include "tools/kit/fixed_clock.hpp"
#include "tools/kit/slow_file_system.hpp"

namespace dravelle::test {
namespace {

using kit::FaultFileSystem;
using kit::FileCall;
using kit::FixedClock;
using kit::read_file;
using kit::TempDir;
using kit::write_file;

namespace fs = std::filesystem;

// 9999-12-31 23:59:59 and 0001-01-01 00:00, the ends of the dates the app can show.
const double kLatest = from_civil(CivilTime{9999, 12, 31, 23, 59, 59.0}).days;
const double kEarliest = from_civil(CivilTime{1, 1, 1, 0, 0, 0.0}).days;

class SaveFileTest : public ::testing::Test {
 protected:
  [[nodiscard]] fs::path save_path() const { return dir.save_path(); }
  [[nodiscard]] std::string stored() const { return read_file(save_path()); }

  TempDir dir;
  FixedClock clock;
};

TEST_F(SaveFileTest, FreshInstallReadsDefaultsAndCreatesNothing) {
  SaveStorage storage(dir.path() / "not" / "yet", clock);
  SaveFile file = storage.open();
  EXPECT_EQ(file.progress(), ProgressCode(111));
  EXPECT_EQ(file.total(), 0);
  EXPECT_EQ(file.day(), 0);
  EXPECT_EQ(file.first_time(), 1);
  EXPECT_EQ(file.next_workout(), clock.at);
  clock.at = DateTime{50'000.25};
  EXPECT_EQ(file.next_workout(), clock.at) << "the default is the time of the read";
  for (const int index : {0, 1, 34, -1, -2147483647 - 1}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(file.date(index), "None");
    EXPECT_EQ(file.daily_total(index), 0);
  }
  EXPECT_EQ(file.close(), WriteResult::Ok);
  EXPECT_FALSE(fs::exists(dir.path() / "not")) << "reads alone write nothing";
  EXPECT_EQ(storage.snapshot(), std::nullopt);
}

TEST_F(SaveFileTest, RecordedDayIsStoredAsPlainTextAndReadsBack) {
  SaveStorage storage(dir.path() / "new", clock);
  {
    SaveFile file = storage.open();
    file.set_day(1);
    file.set_next_workout(DateTime{46'015.0});
    file.set_date(0, "23/12/2025");
    file.set_daily_total(0, 42);
    file.set_daily_total(-3, -3);
    file.set_progress(ProgressCode(112));
    ASSERT_EQ(file.close(), WriteResult::Ok);
  }
  EXPECT_EQ(read_file(dir.path() / "new" / "savedata.ini"),
            "[save1]\nDay=1\nNextworkout=46015\nProgress=112\n\n[Date]\n0=23/12/2025\n\n"
            "[Dailytotal]\n0=42\n-3=-3\n");
  EXPECT_TRUE(temp_files(dir.path() / "new").empty());

  SaveStorage again(dir.path() / "new", clock);
  SaveFile file = again.open();
  EXPECT_EQ(file.day(), 1);
  EXPECT_EQ(file.next_workout(), DateTime{46'015.0});
  EXPECT_EQ(file.date(0), "23/12/2025");
  EXPECT_EQ(file.daily_total(0), 42);
  EXPECT_EQ(file.daily_total(-3), -3);
  EXPECT_EQ(file.date(1), "None");
  EXPECT_EQ(file.progress(), ProgressCode(112));
  EXPECT_EQ(file.total(), 0);
  const SaveSnapshot expected{
      {"save1", {{"Day", "1"}, {"Nextworkout", "46015"}, {"Progress", "112"}}},
      {"Date", {{"0", "23/12/2025"}}},
      {"Dailytotal", {{"0", "42"}, {"-3", "-3"}}}};
  EXPECT_EQ(again.snapshot(), expected);
}

TEST_F(SaveFileTest, DateTimesRoundTripBitForBit) {
  const double values[] = {0.1,     1e-7,    5e-324, DBL_MAX, -DBL_MAX,       DBL_MIN,
                           46014.5, 1.0 / 3, -0.0,   2e-300,  45000.123456789};
  for (const double value : values) {
    SCOPED_TRACE(value);
    {
      SaveStorage storage(dir.path(), clock);
      SaveFile file = storage.open();
      file.set_next_workout(DateTime{value});
      ASSERT_EQ(file.close(), WriteResult::Ok);
    }
    // A new storage reads the disk, not the writer's copy.
    SaveStorage storage(dir.path(), clock);
    const auto text = storage.snapshot().value().at("save1").at("Nextworkout");
    // Not strtod: the check itself must not depend on the locale.
    const std::optional<double> stored = parse_double(text);
    ASSERT_TRUE(stored.has_value()) << text;
    EXPECT_EQ(bits_of(*stored), bits_of(value)) << text;
    const double read = storage.open().next_workout().days;
    const double shown = value > kLatest ? kLatest : value < kEarliest ? kEarliest : value;
    EXPECT_EQ(bits_of(read), bits_of(shown));
  }
}

TEST_F(SaveFileTest, WholeNumbersAreWrittenWithoutDecimalPoint) {
  SaveStorage storage(dir.path(), clock);
  SaveFile file = storage.open();
  file.set_total(1'000'000);
  file.set_first_time(0);
  file.set_daily_total(7, -3);
  file.set_next_workout(DateTime{46'000.0});
  ASSERT_EQ(file.close(), WriteResult::Ok);
  EXPECT_EQ(stored(),
            "[save1]\nTotal=1000000\nFirsttime=0\nNextworkout=46000\n\n[Dailytotal]\n7=-3\n");
}

// What a file holds and what the app reads from it. Rows with `damaged` hold bytes the codec
// could not read, a value that is not what its key holds, or a key twice: the first write must
// keep the original in a set-aside copy, and only one, however many writes follow.
struct DamagedRow {
  const char* name;
  std::string bytes;
  int progress = 111;
  int total = 0;
  int day = 0;
  int first_time = 1;
  double next_workout = 46'014.5;  // the clock's time: the default
  const char* date0 = "None";
  int dailytotal0 = 0;
  bool damaged = false;
};

std::string random_bytes(std::size_t count) {
  std::mt19937 generator(12345);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

TEST_F(SaveFileTest, DamagedAndOddFilesReadSafelyAndAreKept) {
  const std::string nul_bytes(100, '\0');
  const std::string long_date(65, '1');
  const DamagedRow rows[] = {
      {.name = "empty file", .bytes = ""},
      {.name = "truncated mid-line",
       .bytes = "[save1]\nProgress=212\nTotal=4",
       .progress = 212,
       .total = 4,
       .damaged = true},
      {.name = "truncated section line",
       .bytes = "[save1]\nDay=3\n[Dat",
       .day = 3,
       .damaged = true},
      {.name = "all NUL bytes", .bytes = nul_bytes, .damaged = true},
      {.name = "random bytes", .bytes = random_bytes(4096), .damaged = true},
      {.name = "CRLF line breaks",
       .bytes = "[save1]\r\nProgress=213\r\nDay=2\r\n[Date]\r\n0=1/2/2026\r\n",
       .progress = 213,
       .day = 2,
       .date0 = "1/2/2026"},
      {.name = "byte order mark", .bytes = "\xEF\xBB\xBF[save1]\nTotal=50\n", .total = 50},
      {.name = "duplicate keys: the last wins",
       .bytes = "[save1]\nTotal=1\nTotal=2\n[save1]\nDay=4\n",
       .total = 2,
       .day = 4,
       .damaged = true},
      {.name = "a section twice, no key twice",
       .bytes = "[save1]\nTotal=2\n[Date]\n0=1/1/2026\n[save1]\nDay=1\n",
       .total = 2,
       .day = 1,
       .date0 = "1/1/2026"},
      {.name = "key without '='", .bytes = "[save1]\nTotal\nDay=3\n", .day = 3, .damaged = true},
      {.name = "key before any section",
       .bytes = "Total=5\n[save1]\nDay=1\n",
       .day = 1,
       .damaged = true},
      {.name = "keys under a bad section line are not guessed",
       .bytes = "[save1\nTotal=5\n[Dailytotal]\n0=9\n",
       .dailytotal0 = 9,
       .damaged = true},
      {.name = "quoted values",
       .bytes = "[save1]\nTotal=\"12\"\n[Date]\n0=\"1/2/2026\"\n",
       .total = 12,
       .date0 = "1/2/2026"},
      {.name = "exponent form", .bytes = "[save1]\nTotal=1e2\n", .total = 100},
      {.name = "blanks around key and value",
       .bytes = "[ save1 ]\n\t Total =  111 \t\n",
       .total = 111},
      {.name = "trailing letters",
       .bytes = "[save1]\nTotal=111abc\nProgress=4abc\n",
       .damaged = true},
      {.name = "decimal comma", .bytes = "[save1]\nTotal=1,5\n", .damaged = true},
      {.name = "empty value", .bytes = "[save1]\nTotal=\nNextworkout=\n", .damaged = true},
      {.name = "not a number",
       .bytes = "[save1]\nTotal=nan\nNextworkout=nan\nDay=-nan\n",
       .damaged = true},
      {.name = "infinities",
       .bytes = "[save1]\nTotal=inf\nDay=-inf\nNextworkout=infinity\n",
       .damaged = true},
      {.name = "out of double range", .bytes = "[save1]\nTotal=1e400\n", .damaged = true},
      {.name = "unreadable first-time flag", .bytes = "[save1]\nFirsttime=yes\n", .damaged = true},
      {.name = "unreadable day with a history: the count of recorded days",
       .bytes = "[save1]\nDay=12x\n[Date]\n0=1/1/2026\n1=2/1/2026\n[Dailytotal]\n0=10\n1=11\n",
       .day = 2,
       .date0 = "1/1/2026",
       .dailytotal0 = 10,
       .damaged = true},
      {.name = "empty day with a history",
       .bytes = "[save1]\nDay=\n[Dailytotal]\n0=10\n",
       .day = 1,
       .dailytotal0 = 10,
       .damaged = true},
      {.name = "day out of double range with a history",
       .bytes = "[save1]\nDay=1e400\n[Date]\n0=1/1/2026\n",
       .day = 1,
       .date0 = "1/1/2026",
       .damaged = true},
      {.name = "unreadable daily total", .bytes = "[Dailytotal]\n0=ten\n", .damaged = true},
      {.name = "minus zero", .bytes = "[save1]\nTotal=-0\n"},
      {.name = "negative day", .bytes = "[save1]\nDay=-5\n", .damaged = true},
      {.name = "negative day with a history: the count of recorded days",
       .bytes = "[save1]\nDay=-5\n[Dailytotal]\n0=10\n1=11\n",
       .day = 2,
       .dailytotal0 = 10,
       .damaged = true},
      {.name = "fractional day: the count of recorded days, not the next index but one",
       .bytes = "[save1]\nDay=1.9\n[Date]\n0=1/1/2026\n",
       .day = 1,
       .date0 = "1/1/2026",
       .damaged = true},
      {.name = "minus zero day", .bytes = "[save1]\nDay=-0\n"},
      {.name = "day past int", .bytes = "[save1]\nDay=2147483648\n", .day = 1'000'000'000},
      {.name = "huge day and reps",
       .bytes = "[save1]\nDay=1e300\nTotal=-1e300\n[Dailytotal]\n0=-1e300\n",
       .day = 1'000'000'000,
       .dailytotal0 = -1'000'000'000},
      {.name = "fractional progress", .bytes = "[save1]\nProgress=112.5\n", .progress = 112},
      {.name = "invalid progress kept", .bytes = "[save1]\nProgress=999\n", .progress = 999},
      {.name = "firsttime other than 0 or 1", .bytes = "[save1]\nFirsttime=7\n", .first_time = 7},
      {.name = "next workout past year 9999",
       .bytes = "[save1]\nNextworkout=1e300\n",
       .next_workout = kLatest},
      {.name = "next workout before year 1",
       .bytes = "[save1]\nNextworkout=-1e300\n",
       .next_workout = kEarliest},
      {.name = "date too long", .bytes = "[Date]\n0=" + long_date + "\n", .damaged = true},
      {.name = "date with control byte", .bytes = "[Date]\n0=1/2\x01/2026\n", .damaged = true},
      {.name = "date with a control byte last",
       .bytes = "[Date]\n0=12/12/202\x1F\n",
       .damaged = true},
      {.name = "date with a delete byte",
       .bytes = "[Date]\n0=1/12/2\x7F\x32\x36\n",
       .damaged = true},
      {.name = "date with a tab inside", .bytes = "[Date]\n0=1/1\t/2026\n", .damaged = true},
      {.name = "date with a letter beyond ASCII",
       .bytes = "[Date]\n0=1/1/2026 \xC3\xA9t\xC3\xA9\n",
       .date0 = "1/1/2026 \xC3\xA9t\xC3\xA9"},
      {.name = "invalid UTF-8",
       .bytes = "[save1]\nDay=6\n[Date]\n0=\xC3\x28\n1=ok\n",
       .day = 6,
       .damaged = true},
      {.name = "index with leading zero is another key", .bytes = "[Dailytotal]\n00=5\n"},
  };
  for (const DamagedRow& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir scratch;
    const fs::path path = scratch.save_path();
    write_file(path, row.bytes);
    const auto check = [&](SaveFile& file) {
      EXPECT_EQ(file.progress().value(), row.progress);
      EXPECT_EQ(file.total(), row.total);
      EXPECT_EQ(file.day(), row.day);
      EXPECT_EQ(file.first_time(), row.first_time);
      EXPECT_EQ(file.next_workout().days, row.next_workout);
      EXPECT_EQ(file.date(0), row.date0);
      EXPECT_EQ(file.daily_total(0), row.dailytotal0);
    };
    SaveStorage storage(scratch.path(), clock);
    {
      SaveFile file = storage.open();
      check(file);
      file.set_date(99, "1/1/2030");
      ASSERT_EQ(file.close(), WriteResult::Ok);
    }
    const std::vector<std::string> kept =
        row.damaged ? std::vector<std::string>{row.bytes} : std::vector<std::string>{};
    EXPECT_EQ(set_aside_copies(scratch.path()), kept);

    // What was readable survives the rewrite, and the rewritten file is clean.
    SaveStorage reread(scratch.path(), clock);
    SaveFile file = reread.open();
    check(file);
    EXPECT_EQ(file.date(99), "1/1/2030");
    file.set_date(98, "1/1/2030");
    ASSERT_EQ(file.close(), WriteResult::Ok);
    EXPECT_EQ(set_aside_copies(scratch.path()), kept);
  }
}

// Whatever stands at the path, an open returns at once and reads defaults or the good file.
struct PathRow {
  const char* name;
  void (*make)(const fs::path& dir);
  bool readable;     // snapshot() gives a value
  int day;           // "Day" read
  bool write_works;  // the next write succeeds
};

TEST_F(SaveFileTest, OnlyRegularFilesAreRead) {
  const PathRow rows[] = {
      {"a directory", [](const fs::path& d) { fs::create_directory(d / "savedata.ini"); }, false, 0,
       false},
#ifndef __EMSCRIPTEN__  // the browser's file system has no FIFOs
      {"a FIFO",
       [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "savedata.ini").c_str(), 0644), 0); }, false,
       0, true},
#endif
      {"a symlink to /dev/zero",
       [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "savedata.ini"); }, false, 0,
       true},
      {"a dangling symlink",
       [](const fs::path& d) { fs::create_symlink(d / "gone.ini", d / "savedata.ini"); }, false, 0,
       true},
      {"a stale temp file beside a good file",
       [](const fs::path& d) {
         write_file(d / "savedata.ini", "[save1]\nDay=2\n");
         write_file(d / "savedata.ini.tmp", "[save1]\nDay=9\n");
       },
       true, 2, true},
      {"a stale temp file alone",
       [](const fs::path& d) { write_file(d / "savedata.ini.tmp", "[save1]\nDay=9\n"); }, false, 0,
       true},
  };
  for (const PathRow& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir scratch;
    row.make(scratch.path());
    SaveStorage storage(scratch.path(), clock);
    EXPECT_EQ(storage.snapshot().has_value(), row.readable);
    SaveFile file = storage.open();
    EXPECT_EQ(file.day(), row.day);
    EXPECT_EQ(file.total(), 0);
    file.set_total(5);
    EXPECT_EQ(file.close(), row.write_works ? WriteResult::Ok : WriteResult::Failed);
    EXPECT_TRUE(temp_files(scratch.path()).empty());
    EXPECT_TRUE(set_aside_copies(scratch.path()).empty());
    if (row.write_works) {
      EXPECT_EQ(read_file(scratch.save_path()),
                row.day != 0 ? "[save1]\nDay=2\nTotal=5\n" : "[save1]\nTotal=5\n");
    }
  }
}

// What another program or a dead copy of the app left under the names of the temp files or of
// the lock: a save still goes through, never into what a symlink names and never blocking on a
// FIFO, and Reset Everything still clears the save file. Stale regular temp files go; what is
// not a regular file is not the app's and stays.
TEST_F(SaveFileTest, LeftoversBesideTheFileNeverBlockOrRedirectASave) {
  enum class Kind { Regular, Fifo, Symlink, Directory };
  struct Row {
    const char* name;
    const char* leftover;
    Kind kind;
  };
  const std::string own_first_temp = "savedata.ini.tmp-" + std::to_string(::getpid()) + "-0";
  const Row rows[] = {
      {"an old-style temp file", "savedata.ini.tmp", Kind::Regular},
      {"a dead copy's temp file", "savedata.ini.tmp-1-7", Kind::Regular},
#ifndef __EMSCRIPTEN__  // the browser's file system has no FIFOs
      {"a FIFO under the old temp name", "savedata.ini.tmp", Kind::Fifo},
#endif
      {"a symlink under the old temp name", "savedata.ini.tmp", Kind::Symlink},
      {"a directory under the old temp name", "savedata.ini.tmp", Kind::Directory},
#ifndef __EMSCRIPTEN__
      {"a FIFO under this write's temp name", own_first_temp.c_str(), Kind::Fifo},
#endif
      {"a symlink under this write's temp name", own_first_temp.c_str(), Kind::Symlink},
      {"a directory under this write's temp name", own_first_temp.c_str(), Kind::Directory},
#ifndef __EMSCRIPTEN__
      {"a FIFO under the lock's name", "savedata.ini.lock", Kind::Fifo},
#endif
      {"a symlink under the lock's name", "savedata.ini.lock", Kind::Symlink},
      {"a directory under the lock's name", "savedata.ini.lock", Kind::Directory},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir scratch;
    TempDir elsewhere;
    const fs::path outside = elsewhere.file("victim.txt");
    write_file(outside, "not the app's\n");
    write_file(scratch.save_path(), "[save1]\nDay=2\n");
    const fs::path leftover = scratch.file(row.leftover);
    switch (row.kind) {
      case Kind::Regular:
        write_file(leftover, "[save1]\nDay=9\n");
        break;
      case Kind::Fifo:
        ASSERT_EQ(::mkfifo(leftover.c_str(), 0644), 0);
        break;
      case Kind::Symlink:
        fs::create_symlink(outside, leftover);
        break;
      case Kind::Directory:
        fs::create_directory(leftover);
        break;
    }

    SaveStorage storage(scratch.path(), clock);
    for (int action = 0; action < 2; ++action) {
      SaveFile file = storage.open();
      file.set_total(file.total() + 5);
      ASSERT_EQ(file.close(), WriteResult::Ok);
    }
    EXPECT_EQ(read_file(scratch.save_path()), "[save1]\nDay=2\nTotal=10\n");
    EXPECT_EQ(read_file(outside), "not the app's\n");
    const auto kind_now = [&leftover] {
      const fs::file_status status = fs::symlink_status(leftover);
      return fs::is_fifo(status)           ? std::optional(Kind::Fifo)
             : fs::is_symlink(status)      ? std::optional(Kind::Symlink)
             : fs::is_directory(status)    ? std::optional(Kind::Directory)
             : fs::is_regular_file(status) ? std::optional(Kind::Regular)
                                           : std::nullopt;
    };
    const bool temp_name = std::string_view(row.leftover).starts_with("savedata.ini.tmp");
    if (row.kind == Kind::Regular) {
      EXPECT_EQ(kind_now(), std::nullopt) << "a stale temp file is removed";
    } else {
      EXPECT_EQ(kind_now(), row.kind) << "what is not the app's stays";
    }
    EXPECT_EQ(temp_files(scratch.path()).size(), temp_name && row.kind != Kind::Regular ? 1u : 0u);

    EXPECT_EQ(storage.remove(), WriteResult::Ok);
    EXPECT_FALSE(fs::exists(fs::symlink_status(scratch.save_path())));
    EXPECT_EQ(storage.open().day(), 0);
    EXPECT_EQ(read_file(outside), "not the app's\n");
  }
}

// Two copies of the app on one folder, the second stepping in at the worst moment of the
// first's write (its temp file closed, not yet renamed): the second's action does not wait for
// the lock (on this one thread a wait would never end), it is held, and once the first is done
// it runs on what the first wrote; an older copy that truncates the shared old temp name on the
// way cannot empty the file.
#ifndef __EMSCRIPTEN__  // the browser build has one copy of the app per page
TEST_F(SaveFileTest, SecondCopyNeverWaitsAndBuildsOnTheFirstsWrite) {
  write_file(save_path(), "[save1]\nDay=4\n");
  FaultFileSystem first_files;
  SaveStorage first(dir.path(), clock, first_files);
  SaveStorage second(dir.path(), clock);
  std::optional<WriteResult> second_result;
  first_files.before_rename = [&](const char* from, const char*) {
    if (second_result) return;
    EXPECT_NE(std::string(from), dir.file("savedata.ini.tmp").string());
    const int old_copy = ::open(dir.file("savedata.ini.tmp").c_str(),
                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(old_copy, 0);
    ::close(old_copy);
    second_result = second.perform(RecordDay{"2/1/2026", 30, DateTime{46'101.0}});
    EXPECT_EQ(second.problem(), SaveProblem::Busy);
    EXPECT_FALSE(second.all_saved());
    EXPECT_EQ(second.read().day(), 5) << "reads see the held day";
    EXPECT_EQ(second.take_failure_notice(), std::nullopt) << "not yet worth telling";
  };
  ASSERT_EQ(first.perform(RecordDay{"1/1/2026", 20, DateTime{46'100.0}}), WriteResult::Ok);
  EXPECT_EQ(second_result, WriteResult::Failed);
  EXPECT_EQ(read_file(save_path()),
            "[save1]\nDay=5\nNextworkout=46100\n\n[Date]\n4=1/1/2026\n\n[Dailytotal]\n4=20\n");

  second.retry();
  EXPECT_TRUE(second.all_saved());
  EXPECT_EQ(second.problem(), std::nullopt);
  EXPECT_EQ(stored(),
            "[save1]\nDay=6\nNextworkout=46101\n\n[Date]\n4=1/1/2026\n5=2/1/2026\n\n"
            "[Dailytotal]\n4=20\n5=30\n");
  EXPECT_EQ(first.read().day(), 6) << "the first copy sees the second's write";
}

// While another copy holds the lock, a run of held actions is tried at every frame and told
// once, after about two seconds; the actions are kept as what they do, so that what the other
// copy writes meanwhile is built on, not overwritten.
TEST_F(SaveFileTest, HeldActionsRunOnWhatAnotherCopyWroteMeanwhile) {
  write_file(save_path(), "[save1]\nTotal=100\nDay=2\n");
  SaveStorage mine(dir.path(), clock);
  SaveStorage other(dir.path(), clock);
  const int lock =
      ::open(dir.file("savedata.ini.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  EXPECT_EQ(mine.perform(AddReps{7}), WriteResult::Failed);
  EXPECT_EQ(mine.perform(RecordDay{"3/1/2026", 7, DateTime{46'102.0}}), WriteResult::Failed);
  EXPECT_EQ(mine.perform(SetProgress{ProgressCode(122)}), WriteResult::Failed);
  EXPECT_EQ(mine.read().total(), 107);
  EXPECT_EQ(mine.read().day(), 3);
  int told = 0;
  int frames_until_told = 0;
  for (int frame = 1; frame <= 90; ++frame) {
    mine.retry();
    if (mine.take_failure_notice() == SaveProblem::Busy) {
      ++told;
      if (frames_until_told == 0) frames_until_told = frame;
    }
  }
  EXPECT_EQ(told, 1);
  EXPECT_GE(frames_until_told, 55);
  EXPECT_LE(frames_until_told, 65);
  EXPECT_EQ(read_file(save_path()), "[save1]\nTotal=100\nDay=2\n");

  // The lock is let go; the other copy saves a set and a day of its own first.
  ASSERT_EQ(::flock(lock, LOCK_UN), 0);
  ASSERT_EQ(other.perform(AddReps{5}), WriteResult::Ok);
  ASSERT_EQ(other.perform(RecordDay{"3/1/2026", 5, DateTime{46'102.5}}), WriteResult::Ok);
  EXPECT_FALSE(mine.all_saved());
  mine.retry();
  EXPECT_TRUE(mine.all_saved());
  ::close(lock);
  const SaveSnapshot saved = mine.snapshot().value();
  EXPECT_EQ(saved.at("save1").at("Total"), "112");
  EXPECT_EQ(saved.at("save1").at("Day"), "4");
  EXPECT_EQ(saved.at("save1").at("Progress"), "122");
  EXPECT_EQ(saved.at("Dailytotal"), (std::map<std::string, std::string>{{"2", "5"}, {"3", "7"}}));
  EXPECT_EQ(mine.take_failure_notice(), std::nullopt);
}

// Waits, frame by frame, until what was written in the background is taken in; false after
// five seconds.
bool settle_in_background(SaveStorage& storage) {
  for (int frame = 0; frame < 5000 && !storage.all_saved(); ++frame) {
    storage.retry();
    if (!storage.saving()) return storage.all_saved();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return storage.all_saved();
}

// Written in the background, an action returns before its fsync: nothing is called saved until
// the write has ended, reads see every action on its way at once, and what comes meanwhile
// goes into the next write, in order.
TEST_F(SaveFileTest, WritesInTheBackgroundNeverWaitAndAreCalledSavedOnlyOnceDone) {
  write_file(save_path(), "[save1]\nTotal=100\nDay=2\n");
  kit::SlowFileSystem files;
  SaveStorage storage(dir.path(), clock, files);
  storage.write_in_background();
  files.close_gate();
  EXPECT_EQ(storage.perform(AddReps{5}), WriteResult::Ok);
  ASSERT_TRUE(files.wait_at_gate(1, std::chrono::seconds(5)));
  EXPECT_FALSE(storage.all_saved());
  EXPECT_TRUE(storage.saving());
  EXPECT_EQ(storage.read().total(), 105);
  EXPECT_EQ(storage.perform(RecordDay{"3/1/2026", 12, DateTime{46'102.0}}), WriteResult::Ok);
  EXPECT_EQ(storage.perform(AddReps{7}), WriteResult::Ok);
  storage.retry();
  EXPECT_EQ(storage.read().total(), 112);
  EXPECT_EQ(storage.read().day(), 3);
  EXPECT_EQ(storage.read().daily_total(2), 12);
  EXPECT_EQ(read_file(save_path()), "[save1]\nTotal=100\nDay=2\n") << "not in place yet";
  EXPECT_FALSE(storage.all_saved());

  files.open_gate();
  ASSERT_TRUE(settle_in_background(storage));
  EXPECT_EQ(storage.problem(), std::nullopt);
  EXPECT_EQ(stored(),
            "[save1]\nTotal=112\nDay=3\nNextworkout=46102\n\n[Date]\n2=3/1/2026\n\n"
            "[Dailytotal]\n2=12\n");
  EXPECT_EQ(storage.read().total(), 112) << "each action counted once";
}

// A write that fails in the background keeps its actions, says why at the frame that finds it,
// and goes into the next write; the quit's last try waits for a write still on its way.
TEST_F(SaveFileTest, AFailedWriteInTheBackgroundIsHeldAndTold) {
  kit::SlowFileSystem files;
  SaveStorage storage(dir.path(), clock, files);
  storage.write_in_background();
  files.fail_writes(ENOSPC);
  EXPECT_EQ(storage.perform(AddReps{5}), WriteResult::Ok) << "not known yet";
  for (int frame = 0; frame < 5000 && !storage.problem(); ++frame) {
    storage.retry();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(storage.problem(), SaveProblem::DiskFull);
  EXPECT_EQ(storage.take_failure_notice(), SaveProblem::DiskFull);
  EXPECT_FALSE(storage.all_saved());
  EXPECT_FALSE(storage.saving());
  EXPECT_EQ(storage.read().total(), 5);
  EXPECT_FALSE(fs::exists(save_path()));

  files.fail_writes(0);
  files.close_gate();
  EXPECT_EQ(storage.perform(AddReps{3}), WriteResult::Failed) << "the disk was full last time";
  ASSERT_TRUE(files.wait_at_gate(1, std::chrono::seconds(5)));
  std::thread release([&files] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    files.open_gate();
  });
  EXPECT_EQ(storage.last_try(), std::nullopt);
  release.join();
  EXPECT_TRUE(storage.all_saved());
  EXPECT_EQ(stored(), "[save1]\nTotal=8\n");
}

// Another copy's lock, as that copy takes it: by the name, on whatever file the name gives now.
int take_lock_by_name(const fs::path& folder) {
  const int fd =
      ::open((folder / "savedata.ini.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The data folder deleted under a running copy: the next write makes it again (0700, as the data
// is the user's alone), takes the lock there before it writes, and says so once; from then on the
// lock in the new folder excludes another copy as the old one did.
TEST_F(SaveFileTest, AFolderDeletedWhileTheAppRunsIsMadeAgainAndLockedAgain) {
  const fs::path folder = dir.path() / "data";
  fs::create_directory(folder);
  SaveStorage mine(folder, clock);
  ASSERT_EQ(mine.perform(AddReps{10}), WriteResult::Ok);
  EXPECT_FALSE(mine.take_folder_notice()) << "a folder made for the first write is no news";
  fs::remove_all(folder);

  ASSERT_EQ(mine.perform(AddReps{6}), WriteResult::Ok);
  EXPECT_TRUE(mine.all_saved());
  EXPECT_EQ(read_file(folder / "savedata.ini"), "[save1]\nTotal=6\n");
  EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
  EXPECT_TRUE(mine.take_folder_notice());
  EXPECT_FALSE(mine.take_folder_notice()) << "told once";

  // The other copy holds the lock of the new folder: this one's write waits for it.
  const int other = take_lock_by_name(folder);
  ASSERT_GE(other, 0);
  EXPECT_EQ(mine.perform(AddReps{4}), WriteResult::Failed);
  EXPECT_EQ(mine.problem(), SaveProblem::Busy);
  ::close(other);
  mine.retry();
  EXPECT_TRUE(mine.all_saved());
  EXPECT_EQ(read_file(folder / "savedata.ini"), "[save1]\nTotal=10\n");
}

// A lock file replaced under a copy that opened it (renamed over, or deleted and made again)
// locks nothing: another copy takes its lock by the name. The copy holds its writes until it
// holds the lock that the name gives, and then builds on what the other wrote.
TEST_F(SaveFileTest, AReplacedLockFileIsTakenAsLost) {
  const std::string ways[] = {"renamed over", "deleted and made again"};
  for (const std::string& way : ways) {
    SCOPED_TRACE(way);
    TempDir scratch;
    write_file(scratch.save_path(), "[save1]\nTotal=100\n");
    SaveStorage mine(scratch.path(), clock);
    SaveStorage other(scratch.path(), clock);
    ASSERT_EQ(mine.perform(AddReps{1}), WriteResult::Ok);  // its lock file is open now
    const fs::path lock = scratch.path() / "savedata.ini.lock";
    if (way == ways[0]) {
      write_file(scratch.path() / "new.lock", "");
      fs::rename(scratch.path() / "new.lock", lock);
    } else {
      fs::remove(lock);
    }
    const int held = take_lock_by_name(scratch.path());
    ASSERT_GE(held, 0);
    EXPECT_EQ(mine.perform(AddReps{2}), WriteResult::Failed);
    EXPECT_EQ(mine.problem(), SaveProblem::Busy);
    EXPECT_EQ(read_file(scratch.save_path()), "[save1]\nTotal=101\n") << "nothing written";
    ::close(held);
    ASSERT_EQ(other.perform(AddReps{30}), WriteResult::Ok);
    mine.retry();
    EXPECT_TRUE(mine.all_saved());
    EXPECT_EQ(read_file(scratch.save_path()), "[save1]\nTotal=133\n");
  }
}
// What a copy could not save before it quit (another copy held the lock) is kept in a pending
// file of its own, and the next write of any copy runs it on the file under the lock, before
// its own actions, once: a pending file that could not be removed after its write is not run
// again. A damaged or forged one is left alone; Reset Everything deletes them all.
TEST_F(SaveFileTest, ActionsPendingAtQuitAreSavedByTheNextCopyOnce) {
  write_file(save_path(), "[save1]\nTotal=100\nDay=2\n");
  {
    SaveStorage quitting(dir.path(), clock);
    const int other = take_lock_by_name(dir.path());
    ASSERT_GE(other, 0);
    EXPECT_EQ(quitting.perform(AddReps{5}), WriteResult::Failed);
    EXPECT_EQ(quitting.perform(RecordDay{"3/1/2026", 5, DateTime{46'102.0}}), WriteResult::Failed);
    EXPECT_EQ(quitting.last_try(), SaveProblem::Busy);
    EXPECT_TRUE(quitting.keep_pending());
    EXPECT_TRUE(quitting.all_saved()) << "kept crash-safe";
    ::close(other);
  }
  write_file(dir.file("savedata.ini.pending-forged"), "[0]\naction=AddReps\nreps=many\n");
  FaultFileSystem files;
  SaveStorage next(dir.path(), clock, files);
  files.fail(FileCall::Unlink, EACCES);  // the pending file outlives its write
  next.apply_pending();
  EXPECT_EQ(next.read().total(), 105);
  EXPECT_EQ(next.read().day(), 3);
  files.mend();
  ASSERT_EQ(next.perform(AddReps{1}), WriteResult::Ok);
  EXPECT_EQ(next.read().total(), 106) << "run once, though its file was still there";
  EXPECT_EQ(next.read().daily_total(2), 5);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("savedata.ini.pending")) left.push_back(name);
  }
  EXPECT_EQ(left, std::vector<std::string>{"savedata.ini.pending-forged"});
  EXPECT_EQ(read_file(dir.file("savedata.ini.pending-forged")), "[0]\naction=AddReps\nreps=many\n");
  ASSERT_EQ(next.remove(), WriteResult::Ok);
  EXPECT_FALSE(fs::exists(dir.file("savedata.ini.pending-forged")));
}
#endif

// A save file that is there but cannot be read, whatever the reason (permission denied
// included): defaults are shown, nothing is written over it or set aside, and the next opening
// looks again.
TEST_F(SaveFileTest, FileThatCannotBeReadIsNeverWrittenOver) {
  struct Row {
    const char* name;
    int error;
  };
  const Row rows[] = {
      {"permission denied", EACCES},
      {"operation not permitted", EPERM},
      {"an I/O error", EIO},
      {"too many open files", EMFILE},
  };
  const std::string history = "[save1]\nDay=7\nTotal=70\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir scratch;
    write_file(scratch.save_path(), history);
    FaultFileSystem files;
    files.fail_open_of = "savedata.ini";
    files.fail_errno = row.error;
    SaveStorage storage(scratch.path(), clock, files);
    {
      SaveFile file = storage.open();
      EXPECT_EQ(file.day(), 0);
      EXPECT_EQ(file.total(), 0);
      file.set_total(file.total() + 5);
      EXPECT_EQ(file.close(), WriteResult::Failed);
    }
    EXPECT_EQ(storage.snapshot(), std::nullopt);
    EXPECT_EQ(read_file(scratch.save_path()), history);
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "savedata.ini" || name == "savedata.ini.lock") << name;
    }
    files.fail_open_of.clear();
    EXPECT_EQ(storage.open().day(), 7) << "the next opening looks again";
  }
}

// Each damaged file is kept under a name of its own: a second one never replaces the first, the
// oldest by order go once five are kept, whatever the clock does (here it goes back a day after
// every second copy, as after travel or a corrected clock), and what is not a regular file under
// such a name (a directory named like the old single copy, or like a copy of an older version)
// never blocks a save and is left alone.
TEST_F(SaveFileTest, SetAsideCopiesNeverReplaceOneAnother) {
  fs::create_directory(dir.file("savedata.ini.bad"));
  fs::create_directory(dir.file("savedata.ini.bad-20251207-120000-00"));
  clock.at = from_civil(CivilTime{2025, 12, 7, 12, 0, 0.0});
  SaveStorage storage(dir.path(), clock);
  std::vector<std::string> damaged;
  for (int round = 0; round < 7; ++round) {
    SCOPED_TRACE(round);
    damaged.push_back("[save1]\nDay=" + std::to_string(round) + "\n[Date]\n" + "0=\xff\n");
    write_file(save_path(), damaged.back());
    SaveFile file = storage.open();
    file.set_total(round);
    ASSERT_EQ(file.close(), WriteResult::Ok);
    EXPECT_EQ(stored(), "[save1]\nDay=" + std::to_string(round) +
                            "\nTotal=" + std::to_string(round) + "\n\n[Date]\n");
    // Two damaged files in one second, then the clock a day back.
    if (round % 2 == 1) clock.at = DateTime{clock.at.days - 1.0};
  }
  const std::vector<std::string> newest(damaged.end() - 5, damaged.end());
  EXPECT_EQ(set_aside_copies(dir.path()), newest);
  EXPECT_TRUE(fs::is_directory(dir.file("savedata.ini.bad")));
  EXPECT_TRUE(fs::is_directory(dir.file("savedata.ini.bad-20251207-120000-00")));
  EXPECT_EQ(storage.remove(), WriteResult::Ok);
  EXPECT_TRUE(set_aside_copies(dir.path()).empty());
  EXPECT_TRUE(fs::is_directory(dir.file("savedata.ini.bad-20251207-120000-00")));
}

// Sequence numbers only count up: a forged copy named near the ninth digit's end, or past any
// number the app could reach, never makes the next copies sort before the older ones, so that
// pruning keeps the five newest.
TEST_F(SaveFileTest, ForgedSequenceNumbersNeverMakePruningTakeTheNewest) {
  const std::string forged[] = {"savedata.ini.bad-seq999999997-20260101-000000",
                                "savedata.ini.bad-seq18446744073709551615-20260101-000000"};
  for (const std::string& name : forged) {
    SCOPED_TRACE(name);
    TempDir scratch;
    write_file(scratch.path() / name, "forged");
    SaveStorage storage(scratch.path(), clock);
    std::vector<std::string> damaged;
    for (int round = 0; round < 7; ++round) {
      damaged.push_back("[save1]\nTotal=" + std::to_string(round) + "\n[Date]\n0=\xff\n");
      write_file(scratch.path() / "savedata.ini", damaged.back());
      ASSERT_EQ(storage.perform(AddReps{1}), WriteResult::Ok);
    }
    EXPECT_EQ(set_aside_copies(scratch.path()),
              std::vector<std::string>(damaged.end() - 5, damaged.end()));
  }
}

#ifndef __EMSCRIPTEN__  // the page's storage is always there; its file system errs otherwise
// Where no data folder can be made (a file stands where a folder of the path should be), the app
// reads defaults, saves nowhere, says why, and creates nothing anywhere else.
TEST_F(SaveFileTest, NoDataFolderSavesNowhere) {
  write_file(dir.file("plain"), "not a folder\n");
  SaveStorage storage(dir.file("plain") / "data", clock);
  for (int action = 0; action < 2; ++action) {
    SaveFile file = storage.open();
    EXPECT_EQ(file.total(), action == 0 ? 0 : 5) << "the failed action's values are kept";
    file.set_total(5);
    EXPECT_EQ(file.close(), WriteResult::Failed);
  }
  EXPECT_EQ(storage.problem(), SaveProblem::NoFolder);
  EXPECT_FALSE(storage.all_saved());
  EXPECT_EQ(storage.take_failure_notice(), SaveProblem::NoFolder);
  EXPECT_EQ(storage.take_failure_notice(), std::nullopt) << "told once";
  EXPECT_EQ(read_file(dir.file("plain")), "not a folder\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"plain"});
}
#endif

TEST_F(SaveFileTest, FileOverEightMebibytesIsNotReadButKept) {
  std::string big = "[save1]\nDay=3\n";
  big.resize((8u << 20u) + 1, '\n');
  write_file(save_path(), big);
  SaveStorage storage(dir.path(), clock);
  SaveFile file = storage.open();
  EXPECT_EQ(file.day(), 0);
  file.set_total(1);
  ASSERT_EQ(file.close(), WriteResult::Ok);
  EXPECT_EQ(stored(), "[save1]\nTotal=1\n");
  const std::vector<std::string> copies = set_aside_copies(dir.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(copies.front() == big);
}

TEST_F(SaveFileTest, UnchangedFileIsNotReadAgain) {
  write_file(save_path(), "[save1]\nDay=2\n");
  FaultFileSystem files;
  SaveStorage storage(dir.path(), clock, files);
  EXPECT_EQ(storage.open().day(), 2);
  EXPECT_GE(files.count(FileCall::Read), 1);

  files.reset();
  for (int frame = 0; frame < 3; ++frame) {
    SaveFile file = storage.open();
    EXPECT_EQ(file.day(), 2);
    EXPECT_EQ(file.date(frame), "None");
    EXPECT_EQ(file.close(), WriteResult::Ok);
  }
  EXPECT_EQ(files.count(FileCall::Stat), 3);
  EXPECT_EQ(files.count(FileCall::Open), 0);
  EXPECT_EQ(files.count(FileCall::Read), 0);

  // After its own write the storage trusts its copy too.
  {
    SaveFile file = storage.open();
    file.set_day(3);
    ASSERT_EQ(file.close(), WriteResult::Ok);
  }
  files.reset();
  EXPECT_EQ(storage.open().day(), 3);
  EXPECT_EQ(files.count(FileCall::Open), 0);
  EXPECT_EQ(files.count(FileCall::Read), 0);
}

TEST_F(SaveFileTest, ExternalEditIsSeen) {
  write_file(save_path(), "[save1]\nDay=2\n");
  SaveStorage storage(dir.path(), clock);
  EXPECT_EQ(storage.open().day(), 2);

  write_file(save_path(), "[save1]\nDay=12\n");
  EXPECT_EQ(storage.open().day(), 12) << "a different size";

  // The same size, another modification time.
  write_file(save_path(), "[save1]\nDay=13\n");
  const struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, save_path().c_str(), times, 0), 0);
  EXPECT_EQ(storage.open().day(), 13);

#ifndef __EMSCRIPTEN__  // the browser's file system has one time stamp, and only the app writes
                        // there
  // The same size, and the modification time put back as it was: the change time still moves.
  // The wait outlasts the coarse clock that stamps change times.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  write_file(save_path(), "[save1]\nDay=14\n");
  ASSERT_EQ(::utimensat(AT_FDCWD, save_path().c_str(), times, 0), 0);
  EXPECT_EQ(storage.open().day(), 14);
#endif

  fs::remove(save_path());
  EXPECT_EQ(storage.open().day(), 0);
  EXPECT_EQ(storage.snapshot(), std::nullopt);
}

// A write that fails at any step keeps the old file (until the rename) and leaves no temp file;
// its values are not forgotten but go into the next save that works.
TEST_F(SaveFileTest, FailedWriteKeepsOldFile) {
  struct Row {
    const char* name;
    FileCall call;
    int nth;
    bool new_file_in_place;
  };
  const Row rows[] = {
      {"creating the temp file", FileCall::Open, 1, false},
      {"writing", FileCall::Write, 1, false},
      {"syncing the temp file", FileCall::Fsync, 1, false},
      {"checking the temp file", FileCall::Fstat, 1, false},
      {"closing the temp file", FileCall::Close, 1, false},
      {"renaming", FileCall::Rename, 1, false},
      {"opening the directory", FileCall::Open, 2, true},
      {"syncing the directory", FileCall::Fsync, 2, true},
      {"closing the directory", FileCall::Close, 2, true},
  };
  const std::string old_bytes = "[save1]\nTotal=10\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir scratch;
    write_file(scratch.save_path(), old_bytes);
    FaultFileSystem files;
    SaveStorage storage(scratch.path(), clock, files);
    SaveFile file = storage.open();
    file.set_total(file.total() + 5);
    files.reset();
    files.fail_call = row.call;
    files.fail_at = row.nth;
    EXPECT_EQ(file.close(), WriteResult::Failed);
    EXPECT_TRUE(temp_files(scratch.path()).empty());
    EXPECT_EQ(read_file(scratch.save_path()),
              row.new_file_in_place ? "[save1]\nTotal=15\n" : old_bytes);
    // The failed action's values are kept, read back, and written by the next save.
    files.fail_at = 0;
    EXPECT_FALSE(storage.all_saved());
    {
      SaveFile again = storage.open();
      EXPECT_EQ(again.total(), 15);
      again.set_day(1);
      ASSERT_EQ(again.close(), WriteResult::Ok);
    }
    EXPECT_TRUE(storage.all_saved());
    EXPECT_EQ(read_file(scratch.save_path()), "[save1]\nTotal=15\nDay=1\n");
  }
}

TEST_F(SaveFileTest, PartialAndInterruptedWritesComplete) {
  FaultFileSystem files;
  files.write_chunk = 3;
  files.interrupt_first_write = true;
  SaveStorage storage(dir.path(), clock, files);
  SaveFile file = storage.open();
  file.set_total(123456);
  ASSERT_EQ(file.close(), WriteResult::Ok);
  EXPECT_EQ(stored(), "[save1]\nTotal=123456\n");
}

TEST_F(SaveFileTest, RemoveDeletesFileAndForgetsIt) {
  SaveStorage storage(dir.path(), clock);
  EXPECT_EQ(storage.remove(), WriteResult::Ok) << "no file is no error";
  {
    SaveFile file = storage.open();
    file.set_day(4);
    ASSERT_EQ(file.close(), WriteResult::Ok);
  }
  // A damaged copy set aside earlier and a stale temporary belong to "everything" too.
  write_file(dir.file("savedata.ini.bad"), "old damaged history");
  write_file(dir.file("savedata.ini.bad-20260101-120000-00"), "damaged history");
  write_file(dir.file("savedata.ini.tmp"), "[save1]\nDay=3\n");
  write_file(dir.file("savedata.ini.tmp-1-0"), "[save1]\nDay=5\n");
  EXPECT_EQ(storage.remove(), WriteResult::Ok);
  EXPECT_FALSE(fs::exists(save_path()));
  EXPECT_FALSE(fs::exists(dir.file("savedata.ini.bad")));
  EXPECT_TRUE(set_aside_copies(dir.path()).empty());
  EXPECT_TRUE(temp_files(dir.path()).empty());
  EXPECT_EQ(storage.open().day(), 0);
  EXPECT_EQ(storage.snapshot(), std::nullopt);
}

TEST_F(SaveFileTest, ClosingOnDestructionMakesWritesLast) {
  SaveStorage storage(dir.path(), clock);
  {
    SaveFile file = storage.open();
    SaveFile moved = std::move(file);
    moved.set_first_time(0);
  }
  EXPECT_EQ(stored(), "[save1]\nFirsttime=0\n");
}

// The bytes written do not depend on the C or C++ locale.
TEST_F(SaveFileTest, LocaleDoesNotChangeBytes) {
  const auto write_sample = [&](const fs::path& where) {
    SaveStorage storage(where, clock);
    SaveFile file = storage.open();
    file.set_total(1234567);
    file.set_next_workout(DateTime{46014.123456789});
    file.set_daily_total(1000, -42);
    EXPECT_EQ(file.close(), WriteResult::Ok);
    SaveFile back = storage.open();
    EXPECT_EQ(back.next_workout().days, 46014.123456789);
    return read_file(where / "savedata.ini");
  };
  const std::string plain = write_sample(dir.path() / "c");
  std::locale german;
  try {
    german = std::locale("de_DE.UTF-8");
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  }
  const std::locale previous = std::locale::global(german);
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  const std::string localised = write_sample(dir.path() / "de");
  std::locale::global(previous);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(localised, plain);
}

}  // namespace
}  // namespace dravelle::test
