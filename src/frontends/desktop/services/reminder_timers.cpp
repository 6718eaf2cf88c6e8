/*
 * Turns a reminder's time into a transient systemd timer by running systemd-run as a child
 * process. The constructor settles once whether a user manager and this program's path can be
 * found; without both, hand() does nothing. hand() spawns the command and notes the child in
 * children_, and reap() has to be called now and then to collect the ended ones, which it does
 * without blocking.
 */
#include "frontends/desktop/services/reminder_timers.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

extern char** environ;

namespace dravelle::desktop {
namespace {

// systemd expands "$NAME" and "%x" in the command it is handed; a path with them would run
// something other than this program.
bool plain(const std::string& text) {
  // The cast keeps UTF-8 bytes above 0x7f from being taken for control characters where char is
  // signed.
  for (const char c : text) {
    if (c == '$' || c == '%' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return !text.empty();
}

// 64-bit FNV-1a depends on the bytes alone, so a folder gives the same unit name in every run,
// which std::hash does not promise.
std::uint64_t fnv1a(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::optional<std::vector<std::string>> timer_command(DateTime at,
                                                      const std::filesystem::path& program,
                                                      const std::filesystem::path& data_home,
                                                      const std::filesystem::path& folder) {
  // `folder` needs no such check, as it enters the command only as a hash.
  if (!plain(program.string()) || !plain(data_home.string()) || !program.is_absolute()) {
    return std::nullopt;
  }
  const CivilTime civil = to_civil(at);
  // Keeps the year at four digits, as both formats below expect.
  if (civil.year < 1970 || civil.year > 9999) return std::nullopt;
  char when[32];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", civil.year, civil.month,
                civil.day, civil.hour, civil.minute, static_cast<int>(civil.second));
  char unit[96];
  // Seconds are cut, not rounded, so 59.9 gives 59 and never 60. A reminder at 2030-05-04
  // 09:05:07.8 gets a unit ending in "20300504090507"; the same folder and second give the same
  // name again.
  std::snprintf(unit, sizeof unit, "dravelle-remind-%016llx-%04d%02d%02d%02d%02d%02d",
                static_cast<unsigned long long>(fnv1a(folder.lexically_normal().string())),
                civil.year, civil.month, civil.day, civil.hour, civil.minute,
                static_cast<int>(civil.second));
  // "--collect" lets systemd unload the unit even after a failed run, which frees its name. "--"
  // ends the options, so what follows is the command to run.
  return std::vector<std::string>{kSystemdRun,
                                  "--user",
                                  "--quiet",
                                  "--collect",
                                  std::string("--unit=") + unit,
                                  std::string("--on-calendar=") + when,
                                  "--timer-property=AccuracySec=1min",
                                  "--description=Dravelle reminder",
                                  "--setenv=XDG_DATA_HOME=" + data_home.string(),
                                  "--",
                                  program.string(),
                                  "--remind"};
}

bool has_user_manager() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  struct stat info {};
  const std::string socket = std::string(runtime) + "/systemd/private";
  return ::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) &&
         ::access(kSystemdRun, X_OK) == 0;
}

std::optional<std::filesystem::path> own_program() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return exe;
}

ReminderTimers::ReminderTimers(std::filesystem::path folder, Log& log)
    : folder_(std::move(folder)), log_(log), active_(has_user_manager()) {
  if (active_) program_ = own_program();
  // hand() dereferences program_ unchecked, which relies on active_ being true only when program_
  // has a value.
  active_ = active_ && program_.has_value();
}

ReminderTimers::~ReminderTimers() {
  // A systemd-run still under way finishes on its own; only its exit status is not heard.
  for (const Child& child : children_) (void)::waitpid(child.pid, nullptr, WNOHANG);
}

void ReminderTimers::hand(DateTime at, bool quiet) {
  if (!active_) return;
  // The folder is "<XDG_DATA_HOME>/Dravelle/Dravelle/".
  const std::filesystem::path base = folder_.lexically_normal();
  // With a trailing slash the first parent_path() strips only the slash, so
  // "/home/a/.local/share/Dravelle/Dravelle/" and the same path without it both lead to
  // "/home/a/.local/share".
  const std::filesystem::path home =
      (base.has_filename() ? base : base.parent_path()).parent_path().parent_path();
  const auto command = timer_command(at, *program_, home, base);
  if (!command) {
    log_.line(
        "reminder: the program's path cannot be handed to systemd; it shows at the next "
        "start instead");
    return;
  }
  std::vector<char*> argv;
  // The pointers refer to the strings in `command`, which must stay alive and unchanged until the
  // spawn.
  for (const std::string& arg : *command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's output is dropped; its exit status, read in reap(), is all that is heard of it.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawn returns the error number itself and does not report through errno.
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    if (!quiet) log_.line("reminder: systemd-run could not start; it shows at the next start");
    return;
  }
  children_.push_back(Child{pid, quiet});
}

void ReminderTimers::reap() {
  std::erase_if(children_, [this](const Child& child) {
    int status = 0;
    const pid_t done = ::waitpid(child.pid, &status, WNOHANG);
    // 0 means the child still runs, so it stays in the list. On an error (-1) it is dropped and
    // counts as a failure, as no later call could learn more.
    if (done == 0) return false;
    const bool ok = done == child.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok && !child.quiet) {
      log_.line("reminder: systemd did not take the timer; it shows at the next start instead");
    }
    return true;
  });
}

}  // namespace dravelle::desktop
