// The desktop's `--export FILE` and `--import FILE`, run as a user runs them: one line of
// outcome, exit status 0 or 1, no window, the same refusals as any restore, and the history
// moved byte for byte.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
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

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

/// Runs `dravelle ARGS` with its data folder under `home`, and no display to open a window on.
Outcome dravelle(const fs::path& home, const std::string& args) {
  const fs::path out = home / "out.txt";
  const fs::path err = home / "err.txt";
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" + home.string() +
                              "' " + DRAVELLE_EXE + " " + args + " >'" + out.string() + "' 2>'" +
                              err.string() + "'";
  Outcome run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = read_file(out);
  run.err = read_file(err);
  return run;
}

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

  TempDir home;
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
  ASSERT_EQ(copies().size(), 1u);
  EXPECT_EQ(read_file(copies().front()), stored);
}

TEST_F(BackupCommandTest, WhatCannotBeDoneIsSaidInOneLine) {
  struct Row {
    const char* name;
    void (*make)(const fs::path& dir, const fs::path& save);
    const char* args;
    const char* said;
  };
  const Row rows[] = {
      {"nothing to export yet", [](const fs::path&, const fs::path&) {}, "--export x.ini",
       "no training history"},
      {"export onto a directory",
       [](const fs::path& dir, const fs::path& save) {
         write_file(save, "[save1]\nDay=0\nFirsttime=0\n");
         fs::create_directory(dir / "x.ini");
       },
       "--export x.ini", "not a regular file"},
      {"export through a symbolic link",
       [](const fs::path& dir, const fs::path& save) {
         write_file(save, "[save1]\nFirsttime=0\n");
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
