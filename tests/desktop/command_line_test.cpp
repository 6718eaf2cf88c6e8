// The desktop program's command line, run as a user runs it and with no display: each command's
// exit status and first line, and the reminders as `--reminders` lists them.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tools/kit/files.hpp"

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

/// Runs `dravelle ARGS` with its data folder under `home`, no display, no session bus.
Outcome dravelle(const fs::path& home, const std::string& args) {
  const fs::path out = home / "out.txt";
  const fs::path err = home / "err.txt";
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR "
      "XDG_DATA_HOME='" +
      home.string() + "' " + DRAVELLE_EXE + " " + args + " >'" + out.string() + "' 2>'" +
      err.string() + "'";
  Outcome run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = read_file(out);
  run.err = read_file(err);
  return run;
}

std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

TEST(CommandLineTest, EachCommandAnswersWithoutADisplay) {
  struct Row {
    const char* args;
    int status;
    const char* out;  // the first line on standard output, or "" for none
    const char* err;  // the first line on standard error, or "" for none
  };
  const std::string version = std::string("Dravelle ") + DRAVELLE_VERSION;
  const Row rows[] = {
      {"--help", 0, "usage: dravelle [command]", ""},
      {"-h", 0, "usage: dravelle [command]", ""},
      {"--version", 0, version.c_str(), ""},
      {"--reminders", 0, "dravelle: no reminders are scheduled", ""},
      {"--remind", 0, "dravelle: no reminder is due", ""},
      {"--bogus", 2, "", "dravelle: unknown option --bogus"},
      {"--version now", 2, "", "dravelle: --version takes no argument"},
      {"--reminders all", 2, "", "dravelle: --reminders takes no argument"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args);
    TempDir home;
    const Outcome run = dravelle(home.path(), row.args);
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(first_line(run.out), row.out);
    EXPECT_EQ(first_line(run.err), row.err);
    if (row.status == 2) {
      // The usage follows the one line, as --help prints it.
      EXPECT_EQ(run.err.substr(run.err.find('\n') + 1), dravelle(home.path(), "--help").out);
    }
  }
}

TEST(CommandLineTest, RemindersAreListedOneALineWithTheirTime) {
  TempDir home;
  const fs::path folder = home.path() / "Dravelle" / "Dravelle";
  fs::create_directories(folder);
  // 2027-01-05 18:30 and 2027-01-06 07:15, local time.
  write_file(folder / "reminders.ini",
             "[1]\nAt=46392.770833333336\nTitle=Time to Workout!\nMessage=Keep going.\n"
             "Data=daily_reward\nShown=1\n"
             "[2]\nAt=46393.302083333336\nTitle=Time to Workout!\nMessage=Rest is part of it.\n"
             "Data=daily_reward\nShown=0\n");
  const Outcome run = dravelle(home.path(), "--reminders");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "2027-01-05 18:30  Keep going.  (shown)\n"
            "2027-01-06 07:15  Rest is part of it.\n");
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace dravelle::test
