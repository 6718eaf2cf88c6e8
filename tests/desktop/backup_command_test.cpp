// The desktop's `--export FILE` and `--import FILE`, run as a user runs them: one line of
// outcome, exit status 0 or 1, no window, the same refusals as any restore, and the history
// moved byte for byte.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tools/kit/backups.hpp"
#include "tools/kit/files.hpp"
#include "tools/kit/history.hpp"

namespace dravelle::test {
namespace {

namespace fs = std::filesystem;
using kit::read_file;
using kit::TempDir;
using kit::write_file;

// What one run left behind. A status of -1 means no ordinary exit, and it fails a test that
// expects 0 as well as one that expects 1.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

/// Runs `dravelle ARGS` with its data folder under `home`, and no display to open a window on.
Outcome dravelle(const fs::path& home, const std::string& args) {
  // Both capture files lie directly under the home folder, outside the data folder and the
  // export's target folder, whose contents the tests list.
  const fs::path out = home / "out.txt";
  const fs::path err = home / "err.txt";
  // The paths are quoted here but the arguments go to the shell as they are, so that it splits
  // them into words; a caller quotes its own file names. No path may hold a single quote.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" + home.string() +
                              "' " + DRAVELLE_EXE + " " + args + " >'" + out.string() + "' 2>'" +
                              err.string() + "'";
  Outcome run;
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, not the exit code, so it must be unpacked. A program that
  // cannot be found gives the shell's 127, which no test accepts.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = read_file(out);
  run.err = read_file(err);
  return run;
}

// Counts line ends, not lines: "a\nb" gives 1 and a last line without its newline gives 0.
// Expecting 1 therefore also demands that the message ends its line.
int lines(const std::string& text) {
  int count = 0;
  for (const char c : text) count += c == '\n' ? 1 : 0;
  return count;
}

class BackupCommandTest : public ::testing::Test {
 protected:
  [[nodiscard]] fs::path folder() const { return home.path() / "Dravelle" / "Dravelle"; }
  [[nodiscard]] fs::path save() const { return folder() / "savedata.ini"; }
  [[nodiscard]] std::vector<fs::path> copies() const { return kit::set_aside_paths(folder()); }
  [[nodiscard]] std::vector<fs::path> replaced() const { return kit::replaced_paths(folder()); }

  // The test framework builds a new fixture for each test, so each test has its own home, but the
  // rows inside one test share it.
  TempDir home;
  // Differs from the exported history in both total and days (300 and 3 against 1234 and 12), so
  // the two cannot be mistaken for each other.
  const std::string stored = kit::save_text({.total = 300, .days = 3});
};

TEST_F(BackupCommandTest, RefusedBackupsChangeNothing) {
  fs::create_directories(folder());
  for (const kit::RefusedBackup& row : kit::refused_backups()) {
    SCOPED_TRACE(row.name);
    write_file(save(), stored);
    const fs::path file = home.path() / "backup.ini";
    write_file(file, row.bytes);
    const Outcome run = dravelle(home.path(), "--import '" + file.string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("Nothing was changed"), std::string::npos) << run.err;
    EXPECT_EQ(read_file(save()), stored);
    EXPECT_TRUE(copies().empty());
    EXPECT_TRUE(replaced().empty());
  }
}

TEST_F(BackupCommandTest, ExportThenImportMovesTheHistoryByteForByte) {
  // One device's history, exported...
  fs::create_directories(folder());
  const std::string phone = kit::save_text({.total = 1234, .days = 12});
  write_file(save(), phone);
  const fs::path file = home.path() / "moved" / "dravelle-backup.ini";
  fs::create_directories(file.parent_path());
  write_file(file, "an older backup, replaced whole");
  Outcome run = dravelle(home.path(), "--export '" + file.string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "dravelle: backed up 12 training days to " + file.string() + "\n");
  EXPECT_EQ(read_file(file), phone);
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    EXPECT_EQ(entry.path(), file) << "no temp file left";
  }

  // ... and imported over another's, which is kept.
  write_file(save(), stored);
  run = dravelle(home.path(), "--import '" + file.string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "dravelle: your training history was restored: 12 training days, the last on "
            "12/1/2025.\n");
  EXPECT_EQ(read_file(save()), phone);
  ASSERT_EQ(replaced().size(), 1u);
  EXPECT_EQ(read_file(replaced().front()), stored);
  EXPECT_TRUE(copies().empty());
}

// Every history the app loads is exported, however long: the limits of a restore are for files
// from elsewhere.
TEST_F(BackupCommandTest, AnyHistoryTheAppLoadsIsExported) {
  fs::create_directories(folder());
  const std::string long_history = kit::save_text({.total = 9, .days = 40'000});
  write_file(save(), long_history);
  const fs::path file = home.path() / "long.ini";
  const Outcome run = dravelle(home.path(), "--export '" + file.string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "dravelle: backed up 40000 training days to " + file.string() + "\n");
  EXPECT_EQ(read_file(file), long_history);
}

// A backup written while it is imported is never taken torn: the import takes one whole
// version of the file, or refuses it and changes nothing. The two versions have the same length
// and differ only in their reps, so that a read torn between them is a history that looks whole.
TEST_F(BackupCommandTest, AFileChangingUnderImportIsNeverTakenTorn) {
  fs::create_directories(folder());
  const std::string versions[] = {
      kit::save_text({.total = 3000, .days = 3000, .reps = [](int i) { return 100 + i % 800; }}),
      kit::save_text({.total = 3000, .days = 3000, .reps = [](int i) { return 900 - i % 800; }})};
  ASSERT_EQ(versions[0].size(), versions[1].size());
  const fs::path file = home.path() / "changing.ini";
  write_file(file, versions[0]);
  std::atomic<bool> stop{false};
  // Writes the file over in place, a piece at a time, with a pause between versions.
  std::thread writer([&] {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    for (int round = 0; !stop.load(); ++round) {
      const std::string& text = versions[round % 2];
      for (std::size_t at = 0; at < text.size(); at += 4096) {
        const std::size_t size = std::min<std::size_t>(4096, text.size() - at);
        if (::pwrite(fd, text.data() + at, size, static_cast<off_t>(at)) !=
            static_cast<ssize_t>(size)) {
          break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(3 * (round % 7)));
    }
    ::close(fd);
  });
  int taken = 0;
  int refused = 0;
  for (int attempt = 0; attempt < 40; ++attempt) {
    SCOPED_TRACE(attempt);
    const std::string before = read_file(save());
    const Outcome run = dravelle(home.path(), "--import '" + file.string() + "'");
    const std::string after = read_file(save());
    if (run.status == 0) {
      ++taken;
      EXPECT_TRUE(after == versions[0] || after == versions[1]) << "a torn history was installed";
    } else {
      ++refused;
      EXPECT_EQ(after, before);
      EXPECT_NE(run.err.find("it changed while it was read"), std::string::npos) << run.err;
    }
  }
  stop = true;
  writer.join();
  std::printf("imports taken %d, refused %d\n", taken, refused);
}

// A backup is never written over one of the app's own files in its data folder, whichever way
// the path reaches it: that would put the backup, or nothing, in place of the history or a lock.
TEST_F(BackupCommandTest, ExportNeverReplacesTheAppsOwnFiles) {
  fs::create_directories(folder());
  write_file(save(), stored);
  fs::create_directory_symlink(folder(), home.path() / "link-to-data");
  const char* names[] = {
      "savedata.ini",
      "savedata.ini.lock",
      "instance.lock",
      "savedata.ini.tmp",
      "savedata.ini.tmp-123-0",
      "savedata.ini.bad",
      "savedata.ini.bad-seq000000001-20260101-000000",
      "savedata.ini.replaced-seq000000001-20260101-000000",
      "reminders.ini",
      "reminders.ini.lock",
  };
  for (const char* name : names) {
    for (const fs::path& dir : {folder(), home.path() / "link-to-data"}) {
      const fs::path target = dir / name;
      SCOPED_TRACE(target.string());
      const bool existed = fs::exists(target);
      if (!existed && fs::path(name) != "savedata.ini") write_file(target, "the app's own\n");
      const std::string before = read_file(target);
      const Outcome run = dravelle(home.path(), "--export '" + target.string() + "'");
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(lines(run.err), 1) << run.err;
      EXPECT_NE(run.err.find("Dravelle's own files"), std::string::npos) << run.err;
      EXPECT_EQ(read_file(target), before);
      EXPECT_EQ(read_file(save()), stored);
    }
  }
  // Beside them, under a name of the user's, the backup is written.
  const Outcome run =
      dravelle(home.path(), "--export '" + (folder() / "my-backup.ini").string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(folder() / "my-backup.ini"), stored);
}

TEST_F(BackupCommandTest, WhatCannotBeDoneIsSaidInOneLine) {
  struct Row {
    const char* name;
    // A plain function pointer, so the lambdas in the table can capture nothing and get the
    // scratch folder and the save's path as arguments.
    void (*make)(const fs::path& dir, const fs::path& save);
    const char* args;
    const char* said;
  };
  const Row rows[] = {
      {"nothing to export yet", [](const fs::path&, const fs::path&) {}, "--export x.ini",
       "no training history"},
      {"export onto a directory",
       [](const fs::path& dir, const fs::path& save) {
         // A save has to be there, or the command could refuse for want of a history and never
         // reach the check of its target.
         write_file(save, "[save1]\nDay=0\nFirsttime=0\n");
         fs::create_directory(dir / "x.ini");
       },
       "--export x.ini", "not a regular file"},
      {"export through a symbolic link",
       [](const fs::path& dir, const fs::path& save) {
         write_file(save, "[save1]\nFirsttime=0\n");
         // The link points at a file that does not exist; if the export followed it, that file
         // would appear, which the last check of the loop looks for.
         fs::create_symlink(dir / "elsewhere.ini", dir / "x.ini");
       },
       "--export x.ini", "not a regular file"},
      {"a damaged history is not exported as it is",
       [](const fs::path&, const fs::path& save) { write_file(save, "[save1]\nTotal=4"); },
       "--export x.ini", "damaged"},
      {"import of a missing file", [](const fs::path&, const fs::path&) {}, "--import none.ini",
       "could not read"},
      {"import of a FIFO",
       [](const fs::path& dir, const fs::path&) {
         // A plain open for reading would wait for a writer that never comes, so the command has
         // to tell the file's type without getting stuck.
         ASSERT_EQ(::mkfifo((dir / "x.ini").c_str(), 0644), 0);
       },
       "--import x.ini", "not a regular file"},
      {"no file named", [](const fs::path&, const fs::path&) {}, "--import", "usage"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir scratch;
    const fs::path data = scratch.path() / "Dravelle" / "Dravelle";
    fs::create_directories(data);
    row.make(scratch.path(), data / "savedata.ini");
    const std::string before = read_file(data / "savedata.ini");
    // The FILE is given as the user types it, relative to the folder the command runs in.
    const fs::path cwd = fs::current_path();
    fs::current_path(scratch.path());
    const Outcome run = dravelle(scratch.path(), row.args);
    // The working folder belongs to the whole process, so it is put back before the checks and
    // before the scratch folder goes away.
    fs::current_path(cwd);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find(row.said), std::string::npos) << run.err;
    EXPECT_EQ(read_file(data / "savedata.ini"), before);
    EXPECT_FALSE(fs::exists(scratch.path() / "elsewhere.ini"))
        << "nothing written where a link points";
  }
}

}  // namespace
}  // namespace dravelle::test
