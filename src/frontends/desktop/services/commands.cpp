/*
 * Runs the command named by the first argument without opening a window, and gives the exit status
 * for the process. A table pairs each flag with the number of arguments it takes and a handler;
 * all handlers share one signature, so the lookup checks the count and calls the match. Without an
 * argument there is no status, and the caller goes on to the app. Results go to stdout and
 * complaints to stderr.
 */
#include "frontends/desktop/services/commands.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "frontends/desktop/services/backup_command.hpp"
#include "frontends/desktop/services/data_folder.hpp"
#include "frontends/desktop/services/local_clock.hpp"
#include "frontends/desktop/services/notification_client.hpp"
#include "frontends/desktop/services/single_instance.hpp"
#include "storage/file_system.hpp"
#include "storage/reminder_file.hpp"

#ifndef DRAVELLE_VERSION
// A build that defines no version still compiles, and --version then prints "Dravelle unknown".
#define DRAVELLE_VERSION "unknown"
#endif

namespace dravelle::desktop {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "usage: dravelle [command]\n"
    "  (no command)    run the app in a window\n"
    "  --export FILE   write the training history to FILE\n"
    "  --import FILE   replace the training history with the one in FILE\n"
    "  --remind        show the reminders that are due as desktop notifications, with no window\n"
    "  --reminders     list the scheduled reminders: time and message, one a line\n"
    "  --version       print the name and version\n"
    "  --help          print this help\n";

int say(std::FILE* to, const std::string& line, int status) {
  std::fprintf(to, "dravelle: %s\n", line.c_str());
  return status;
}

// Status 2 sets a mistyped command line apart from a command that ran and failed with 1; the
// backup commands check their own arguments and give 1 for a wrong count.
int usage_error(const std::string& line) {
  say(stderr, line, 2);
  std::fputs(std::string(kUsage).c_str(), stderr);
  return 2;
}

// Writes `status` only on failure, so a caller returns it just when the folder is empty.
std::optional<fs::path> folder_or_say(int& status) {
  std::string error;
  std::optional<fs::path> folder = data_folder("Dravelle", "Dravelle", error);
  if (!folder) status = say(stderr, "no data folder (" + error + ")", 1);
  return folder;
}

int help(int, char**) {
  std::fputs(std::string(kUsage).c_str(), stdout);
  return 0;
}

int version(int, char**) {
  std::printf("Dravelle %s\n", DRAVELLE_VERSION);
  return 0;
}

// Local time to the minute, as the reminder's timer reads it.
std::string minute_text(DateTime at) {
  const CivilTime c = to_civil(at);
  // A four-digit year gives 16 characters, as in "2031-04-09 07:05", and the terminator; snprintf
  // cuts anything longer off at the buffer's end.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", c.year, c.month, c.day, c.hour,
                c.minute);
  return text;
}

int list_reminders(int, char**) {
  int status = 0;
  const auto folder = folder_or_say(status);
  if (!folder) return status;
  const LocalClock clock;
  PosixFileSystem files;
  ReminderFile file(*folder, clock, files);
  const auto reminders = file.list();
  // Damage is only a warning: the status passed here is dropped, and the readable reminders still
  // follow on stdout.
  if (file.damaged()) {
    say(stderr, file.path().string() + " is damaged; listed is what could be read", 0);
  }
  if (reminders.empty()) return say(stdout, "no reminders are scheduled", 0);
  for (const Reminder& r : reminders) {
    std::printf("%s  %s%s\n", minute_text(r.at).c_str(), r.message.c_str(),
                r.shown ? "  (shown)" : "");
  }
  return 0;
}

// Run by the reminder's timer: shows what is due through the notification service and marks it
// shown; what no service took stays for the next start of the window, which shows it then.
int remind(int, char**) {
  int status = 0;
  const auto folder = folder_or_say(status);
  if (!folder) return status;
  if (SingleInstance::window_running(*folder)) {
    return say(stdout, "the open window shows the reminders that are due", 0);
  }
  const LocalClock clock;
  PosixFileSystem files;
  ReminderFile file(*folder, clock, files);
  bool no_service = false;
  int waiting = 0;
  // With three reminders due and the second refused, the third is never sent and `waiting` ends at
  // 2.
  const auto shown = file.show_due(clock.now(), [&](const Reminder& r) {
    // One refusal is enough to know; the rest would each wait for the same answer.
    if (!no_service && send_notification(r.title, r.message)) return true;
    no_service = true;
    ++waiting;
    return false;
  });
  if (!shown) {
    return say(stderr,
               "could not take " + file.path().string() +
                   " now (another copy of Dravelle may be using it); nothing was shown",
               1);
  }
  // Tested before the zero case below: when every reminder was refused, some were due all the
  // same.
  if (waiting > 0) {
    return say(stdout,
               "no notification service answered; " + std::to_string(waiting) +
                   (waiting == 1 ? " reminder shows" : " reminders show") +
                   " when Dravelle next starts",
               0);
  }
  if (*shown == 0) return say(stdout, "no reminder is due", 0);
  return say(stdout,
             "showed " + std::to_string(*shown) + (*shown == 1 ? " reminder" : " reminders"), 0);
}

int backup(int argc, char** argv) {
  // Dereferencing holds because the table sends only --export and --import here, the two flags for
  // which run_backup_command always gives a status.
  return *run_backup_command(argc, argv);
}

struct Command {
  std::string_view flag;
  int arguments;  // after the flag; -1 when the command checks its own
  int (*run)(int argc, char** argv);
};

// A new command needs a row here and its line in kUsage.
constexpr std::array kCommands{
    Command{"--export", -1, backup},  Command{"--import", -1, backup},
    Command{"--remind", 0, remind},   Command{"--reminders", 0, list_reminders},
    Command{"--version", 0, version}, Command{"--help", 0, help},
    Command{"-h", 0, help},
};

}  // namespace

std::optional<int> run_command(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view flag = argv[1];
  for (const Command& command : kCommands) {
    // Whole flags are compared, so --reminders never matches --remind.
    if (command.flag != flag) continue;
    // argc also counts the program and the flag: `--remind x` has 3, which leaves 1 where 0 is
    // allowed.
    if (command.arguments >= 0 && argc - 2 != command.arguments) {
      return usage_error(std::string(flag) + " takes no argument");
    }
    return command.run(argc, argv);
  }
  return usage_error("unknown option " + std::string(flag));
}

}  // namespace dravelle::desktop
