// Damaged and odd save files: the app launches on each, every screen draws, the values read are
// the defaults or clamped, nothing crashes, and nothing the file held readably is lost.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "robustness_support.hpp"
#include "tests/support/harness.hpp"
#include "tools/kit/buttons.hpp"
#include "tools/kit/files.hpp"
#include "tools/robustness/app_walker.hpp"

namespace dravelle::test {
namespace {

namespace fs = std::filesystem;

// The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes on each
// run and a failure can be repeated.
std::string random_bytes(std::size_t count, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

/// Writes a save file of 100 MB of well-formed lines without building them in memory.
void write_huge_text(const fs::path& dir) {
  std::ofstream out(dir / "savedata.ini", std::ios::binary);
  // Day=2 is well formed, yet the row for this file expects day 0: a file this large is not read
  // at all, so every value is the default.
  out << "[save1]\nDay=2\n[Dailytotal]\n";
  const std::string line = "1=22222222222222222222222222222222222222222222222222222222222\n";
  // Stops at the first whole line that reaches 100,000,000 bytes, so the file ends with a complete
  // line and is at most one line longer than that.
  for (std::size_t written = 0; written < 100'000'000; written += line.size()) out << line;
}

/// The size of a regular file at `path`, or nothing.
std::optional<std::uintmax_t> file_bytes_size(const fs::path& path) {
  struct stat info {};
  // lstat looks at the entry itself and does not follow links, so a symlink to /dev/zero gives
  // nothing instead of the state of the device. Nothing is opened either, which matters for a
  // FIFO, where an open can block.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uintmax_t>(info.st_size);
}

using Make = std::function<void(const fs::path& dir)>;

// The text is moved into the returned function, which then owns it, so a row can be built first
// and its file written later.
Make bytes(std::string text) {
  return [text = std::move(text)](const fs::path& dir) { write_file(dir / "savedata.ini", text); };
}

// Two days are recorded under the keys 0 and 1, so Day=2 is both the count of days and the key the
// next one will get.
const std::string kGood =
    "[save1]\nProgress=213\nTotal=77\nDay=2\nFirsttime=0\n\n[Date]\n"
    "0=1/1/2026\n1=3/1/2026\n\n[Dailytotal]\n0=20\n1=21\n";

/// One damaged input and what the app reads from it.
struct BadInput {
  const char* name;
  Make make;
  // These four defaults are what the app shows without any save file; a row names a value only
  // where the file should change it.
  int progress = 111;
  int total = 0;
  int day = 0;
  int first_time = 1;
  /// The file holds bytes or values the app could not read: they are kept in a set-aside copy
  /// once the app writes.
  bool set_aside = false;
  /// What stands at the path is no regular file: writes may fail, the app goes on regardless.
  bool odd_path = false;
};

// A row states what survives the damage. Where Day is unreadable, negative or fractional, the
// count comes from the recorded days: Day=12x with dates under 0 and 1 gives 2. Numbers that are
// too large are clamped, so 2147483648 gives 1,000,000,000, and a Progress of 112.5 loses its
// fraction and gives 112.
std::vector<BadInput> bad_inputs() {
  // Being odd is not the same as being damaged: a byte order mark, CRLF endings, quotes, 1e2 and a
  // clamped Day are all read in full, so those rows expect no set-aside copy. Text left over after
  // a number, a key without an equals sign or a line cut short does call for one.
  return {
      {.name = "truncated mid-line",
       .make = bytes("[save1]\nProgress=212\nTotal=4"),
       .progress = 212,
       .total = 4,
       .set_aside = true},
      {.name = "all zero bytes", .make = bytes(std::string(4096, '\0')), .set_aside = true},
      {.name = "random bytes", .make = bytes(random_bytes(8192, 99)), .set_aside = true},
      {.name = "100 MB of text", .make = write_huge_text, .set_aside = true},
      {.name = "a 1 MB line",
       .make = bytes("[save1]\nDay=2\n[Date]\n0=1/1/2026\n1=2/1/2026\n[Dailytotal]\n0=5\n"
                     "1=5\n[save1]\nTotal=" +
                     std::string(1u << 20u, '9') + "\n"),
       .day = 2,
       .set_aside = true},
      {.name = "a 1 MB line, cut short",
       .make = bytes("[save1]\nDay=0\nx" + std::string(1u << 20u, 'y')),
       .set_aside = true},
      {.name = "non-UTF-8 bytes",
       .make = bytes("[save1]\nDay=1\nTotal=9\n[Date]\n0=\xff\xfe\x80\n[Dailytotal]\n0=9\n"),
       .total = 9,
       .day = 1,
       .set_aside = true},
      {.name = "byte order mark",
       .make = bytes("\xEF\xBB\xBF" + kGood),
       .progress = 213,
       .total = 77,
       .day = 2,
       .first_time = 0},
      {.name = "CRLF endings",
       .make = bytes("[save1]\r\nProgress=213\r\nTotal=77\r\nDay=2\r\nFirsttime=0\r\n[Date]\r\n"
                     "0=1/1/2026\r\n1=3/1/2026\r\n[Dailytotal]\r\n0=20\r\n1=21\r\n"),
       .progress = 213,
       .total = 77,
       .day = 2,
       .first_time = 0},
      {.name = "LF endings",
       .make = bytes(kGood),
       .progress = 213,
       .total = 77,
       .day = 2,
       .first_time = 0},
      {.name = "duplicate sections and keys: the last wins",
       .make = bytes("[save1]\nTotal=1\nDay=9\n[Date]\n0=1/1/2026\n[save1]\nTotal=2\nDay=1\n"
                     "[Dailytotal]\n0=3\n"),
       .total = 2,
       .day = 1,
       .set_aside = true},
      {.name = "keys without '='",
       .make = bytes("[save1]\nTotal\nDay=0\nProgress 213\nFirsttime=0\n"),
       .first_time = 0,
       .set_aside = true},
      {.name = "quoted values",
       .make = bytes("[save1]\nTotal=\"12\"\nProgress=\"121\"\n"),
       .progress = 121,
       .total = 12},
      {.name = "numbers as 1e2",
       .make = bytes("[save1]\nTotal=1e2\nProgress=2.13e2\n"),
       .progress = 213,
       .total = 100},
      {.name = "numbers with blanks around", .make = bytes("[save1]\nTotal= 111 \n"), .total = 111},
      {.name = "numbers with letters after",
       .make = bytes("[save1]\nTotal=111abc\nDay=2x\n"),
       .set_aside = true},
      {.name = "nan",
       .make = bytes("[save1]\nTotal=nan\nDay=NaN\nProgress=nan\n"),
       .set_aside = true},
      {.name = "inf",
       .make = bytes("[save1]\nTotal=inf\nDay=-inf\nFirsttime=inf\n"),
       .set_aside = true},
      // The next day goes after the recorded ones, never over the first.
      {.name = "Day unreadable with a history",
       .make = bytes("[save1]\nDay=12x\nTotal=30\n[Date]\n0=1/1/2026\n1=2/1/2026\n"
                     "[Dailytotal]\n0=10\n1=20\n"),
       .total = 30,
       .day = 2,
       .set_aside = true},
      {.name = "Day empty with a history",
       .make = bytes("[save1]\nDay=\n[Date]\n0=1/1/2026\n[Dailytotal]\n0=10\n"),
       .day = 1,
       .set_aside = true},
      {.name = "Day and Total of 1e400 with a history",
       .make = bytes("[save1]\nDay=1e400\nTotal=1e400\n[Date]\n0=1/1/2026\n[Dailytotal]\n0=10\n"),
       .day = 1,
       .set_aside = true},
      {.name = "-0", .make = bytes("[save1]\nTotal=-0\nDay=-0\n")},
      // A count of days is a whole number of 0 or more; any other is damage, and the next day
      // goes after the recorded ones, never over the first.
      {.name = "Day of -5", .make = bytes("[save1]\nDay=-5\n"), .set_aside = true},
      {.name = "Day of -5 with a history",
       .make = bytes("[save1]\nDay=-5\n[Date]\n0=1/1/2026\n[Dailytotal]\n0=10\n"),
       .day = 1,
       .set_aside = true},
      {.name = "Day of 1.9 with a history",
       .make = bytes("[save1]\nDay=1.9\n[Date]\n0=1/1/2026\n1=2/1/2026\n"
                     "[Dailytotal]\n0=10\n1=11\n"),
       .day = 2,
       .set_aside = true},
      {.name = "Day of 2147483648",
       .make = bytes("[save1]\nDay=2147483648\n"),
       .day = 1'000'000'000},
      {.name = "Day of 1e300",
       .make = bytes("[save1]\nDay=1e300\nTotal=1e300\n"),
       .total = 1'000'000'000,
       .day = 1'000'000'000},
      {.name = "Progress of 112.5", .make = bytes("[save1]\nProgress=112.5\n"), .progress = 112},
      {.name = "Progress of 999", .make = bytes("[save1]\nProgress=999\n"), .progress = 999},
      {.name = "a directory",
       .make = [](const fs::path& dir) { fs::create_directory(dir / "savedata.ini"); },
       .odd_path = true},
      {.name = "a FIFO",
       .make = [](const fs::path& dir) { ::mkfifo((dir / "savedata.ini").c_str(), 0644); },
       .odd_path = true},
      {.name = "a symlink to /dev/zero",
       .make = [](const fs::path& dir) { fs::create_symlink("/dev/zero", dir / "savedata.ini"); },
       .odd_path = true},
      {.name = "a dangling symlink",
       .make = [](const fs::path& dir) { fs::create_symlink(dir / "gone", dir / "savedata.ini"); },
       .odd_path = true},
      {.name = "a stale temp file beside a good file",
       .make =
           [](const fs::path& dir) {
             write_file(dir / "savedata.ini", kGood);
             // Its Day of 40 differs from the 2 in the good file, so a launch that took the temp
             // file for the save would show in the values.
             write_file(dir / "savedata.ini.tmp", "[save1]\nDay=40\n");
           },
       .progress = 213,
       .total = 77,
       .day = 2,
       .first_time = 0},
      {.name = "a stale temp file alone",
       .make = [](const fs::path& dir) { write_file(dir / "savedata.ini.tmp", kGood); }},
      // What another program left under the temp file's or the lock's name never hangs a save
      // nor leads it elsewhere.
      {.name = "a FIFO under the old temp name beside a good file",
       .make =
           [](const fs::path& dir) {
             // The save itself is sound, so these rows are about the write that follows: opening a
             // FIFO for writing can block until a reader comes, and here none ever does.
             write_file(dir / "savedata.ini", kGood);
             ::mkfifo((dir / "savedata.ini.tmp").c_str(), 0644);
           },
       .progress = 213,
       .total = 77,
       .day = 2,
       .first_time = 0},
      {.name = "a symlink under the old temp name beside a good file",
       .make =
           [](const fs::path& dir) {
             write_file(dir / "savedata.ini", kGood);
             // A save written through this link would vanish in /dev/null; the checks after the
             // training day read the real file and would miss the new day.
             fs::create_symlink("/dev/null", dir / "savedata.ini.tmp");
           },
       .progress = 213,
       .total = 77,
       .day = 2,
       .first_time = 0},
      {.name = "a directory under the old temp name beside a good file",
       .make =
           [](const fs::path& dir) {
             write_file(dir / "savedata.ini", kGood);
             // A directory cannot be opened for writing, so a save that insisted on this name
             // would fail; the row still expects the new day in the file.
             fs::create_directory(dir / "savedata.ini.tmp");
           },
       .progress = 213,
       .total = 77,
       .day = 2,
       .first_time = 0},
      {.name = "a FIFO under the lock's name beside a good file",
       .make =
           [](const fs::path& dir) {
             // Same danger as with the temp name, but met when the lock is taken, before any data
             // is written.
             write_file(dir / "savedata.ini", kGood);
             ::mkfifo((dir / "savedata.ini.lock").c_str(), 0644);
           },
       .progress = 213,
       .total = 77,
       .day = 2,
       .first_time = 0},
      {.name = "a directory named like the old set-aside copy beside a damaged file",
       .make =
           [](const fs::path& dir) {
             // The byte 0xff is not valid UTF-8 and spoils one date only. Day and Total are still
             // read, and the file as a whole still needs a set-aside copy.
             write_file(dir / "savedata.ini", "[save1]\nDay=1\nTotal=9\n[Date]\n0=\xff\n");
             // The directory takes the plain name for the copy, so the copy has to go under
             // another one; launch_on() still expects to find exactly one.
             fs::create_directory(dir / "savedata.ini.bad");
           },
       .total = 9,
       .day = 1,
       .set_aside = true},
  };
}

/// Visits every screen that only reads: the start screen, the four record pages, the settings
/// screen and the training overview (its fitness test cancelled). Each must draw something.
void tour_reading_screens(Harness& h) {
  // Checks the screen's name as well as its drawing, because a tap that came too early would leave
  // the previous screen up, and that one draws too.
  const auto expect_drawn = [&](const char* screen) {
    EXPECT_EQ(h.screen(), screen);
    EXPECT_FALSE(h.draw().empty()) << screen << " draws nothing";
  };
  const auto tap_after_delay = [&](kit::RouteTap button) { h.tap_after_delay(button.x, button.y); };
  h.frames(1);
  expect_drawn("start_control");
  tap_after_delay(kit::kRecords);
  expect_drawn("record_control");
  // Three taps on Next lead from page 1 to page 4. The screen name is the same on each, and with
  // no history the pages must still draw something.
  for (int page = 2; page <= 4; ++page) {
    tap_after_delay(kit::kNextPage);
    expect_drawn("record_control");
  }
  tap_after_delay(kit::kContinue);
  expect_drawn("start_control");
  tap_after_delay(kit::kSettings);
  expect_drawn("setting_control");
  h.tap(kit::kSettingsBack.x, kit::kSettingsBack.y);  // the settings screen takes taps at once
  expect_drawn("start_control");
  // Comes last because this screen may open the fitness test prompt, which is left for the caller
  // to cancel.
  tap_after_delay(kit::kTraining);
  expect_drawn("training_control");
}

void launch_on(const BadInput& row) {
  {
    Harness h;
    // The harness starts in an empty folder; the damaged input is put there afterwards and takes
    // effect at the relaunch below.
    row.make(h.dir().path());
    // Files too large for the app to read are compared by size alone.
    const auto path = h.dir().save_path();
    const auto size = file_bytes_size(path);
    // The limit is 16 MiB, or 16,777,216 bytes: the files with a 1 MB line are compared byte by
    // byte, the 100 MB one is not. Odd paths have no size and so no original either.
    const auto original = size && *size < (16u << 20u) ? file_bytes(path) : std::nullopt;
    if (row.set_aside) {
      // The copy is later compared with this size, so a row that expects one has to provide a
      // regular file.
      ASSERT_TRUE(size);
    }
    h.sim().relaunch();

    tour_reading_screens(h);
    GlobalState& g = h.globals();
    // Read before anything is saved, so these are the values taken from the file and not yet
    // touched by a training day.
    EXPECT_EQ(g.progress.value(), row.progress);
    EXPECT_EQ(g.total, row.total);
    EXPECT_EQ(g.days_followed, row.day);
    EXPECT_EQ(g.first_time, row.first_time);
    // The prompt is not open on every row, so it is cancelled only where there is one; the extra
    // frame lets the app act on the answer before the next tap.
    if (h.platform().open_prompt()) {
      ASSERT_TRUE(h.platform().cancel_prompt());
      h.frames(1);
    }
    h.tap(320, 850);
    EXPECT_EQ(h.screen(), "start_control");
    // Two empty results are equal as well, so where no regular file stood before the tour, this
    // checks that none was created by it.
    EXPECT_EQ(file_bytes_size(path), size);
    if (original) {
      EXPECT_EQ(file_bytes(path), original) << "reading changed the file";
    }

    // A whole training day writes the file; the readable history survives it.
    AppWalker walker(h.sim(), 5);
    ASSERT_TRUE(walker.training_day());
    EXPECT_EQ(walker.screen(), "start_control");
    // With a directory, a FIFO or a link at the save path the write may fail, so for these rows it
    // is enough that the day was completed and the start screen came back.
    if (row.odd_path) return;
    const auto written = file_bytes(h.dir().save_path());
    ASSERT_TRUE(written);
    Sections after = sections_of(*written);
    // Days are numbered from 0, so the count before training is the key of the new entry. With the
    // good file the new day goes under 2 and Day becomes 3.
    const std::string index = std::to_string(row.day);
    EXPECT_EQ(after["save1"]["Day"], std::to_string(row.day + 1));
    EXPECT_EQ(after["Date"].count(index), 1u);
    EXPECT_EQ(after["Dailytotal"].count(index), 1u);
    if (original) {
      for (const auto& [section, keys] : sections_of(*original)) {
        // Training rewrites the progress values in this section, so they may differ; the entries
        // in the other sections may not.
        if (section == "save1") continue;
        for (const auto& [key, value] : keys) {
          // A lost entry reads as an empty string here, so it fails against the value it had, and
          // the message names its section and key.
          EXPECT_EQ(after[section][key], value) << section << "/" << key;
        }
      }
    }
    const auto copies = kit::set_aside_paths(h.dir().path());
    if (row.set_aside) {
      ASSERT_EQ(copies.size(), 1u) << "one copy, however many writes followed";
      // The size is compared for each copy, which is the one check that also covers the 100 MB
      // file, whose bytes were not loaded.
      EXPECT_EQ(file_bytes_size(copies.front()), size);
      if (original) {
        EXPECT_EQ(file_bytes(copies.front()), original);
      }
    } else {
      // A file that was read in full must not leave a copy behind, or each harmless oddity would
      // litter the folder.
      EXPECT_TRUE(copies.empty());
    }
  }
}

TEST(BadInputTest, AppLaunchesOnDamagedFilesAndKeepsWhatIsReadable) {
  int tried = 0;
  for (const BadInput& row : bad_inputs()) {
    SCOPED_TRACE(row.name);
    ++tried;
    // A failed ASSERT inside ends only that row, so the remaining inputs are still tried and the
    // trace names the row that failed.
    launch_on(row);
  }
  // Puts the number of inputs tried into the XML report, where a table that has shrunk can be
  // noticed.
  RecordProperty("bad_inputs", tried);
}

}  // namespace
}  // namespace dravelle::test
