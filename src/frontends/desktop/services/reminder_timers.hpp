// Reminders handed to the user's systemd, which shows them while the window is closed: each one a
// transient timer that runs `dravelle --remind` at its time. The command is run directly, never
// through a shell, and with nothing in it that systemd would expand.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.hpp"
#include "platform/platform.hpp"

namespace dravelle::desktop {

/// The program that hands timers to systemd.
inline constexpr const char* kSystemdRun = "/usr/bin/systemd-run";

/// The command line (program first) that makes the timer for a reminder at `at` (local time),
/// running `program --remind` on the data folder under `data_home` (its XDG_DATA_HOME). The
/// unit is named after `folder` and the time, so that one reminder is never handed over twice.
/// Nothing when a path holds what systemd would expand or refuse ('$', '%', a control
/// character) or the time cannot be written.
[[nodiscard]] std::optional<std::vector<std::string>> timer_command(
    DateTime at, const std::filesystem::path& program, const std::filesystem::path& data_home,
    const std::filesystem::path& folder);

/// Whether the session has a systemd user manager to take timers: its private socket under
/// XDG_RUNTIME_DIR, and systemd-run.
[[nodiscard]] bool has_user_manager();

/// This program's own path, for the timer to run.
[[nodiscard]] std::optional<std::filesystem::path> own_program();

/// The timers under way: each command runs without the caller waiting for it.
class ReminderTimers {
 public:
  /// `folder` is the data folder, whose base the timers' command gets as XDG_DATA_HOME.
  ReminderTimers(std::filesystem::path folder, Log& log);
  ~ReminderTimers();
  ReminderTimers(const ReminderTimers&) = delete;
  ReminderTimers& operator=(const ReminderTimers&) = delete;

  /// Whether timers are handed to systemd at all.
  [[nodiscard]] bool active() const { return active_; }
  /// Hands the reminder at `at` to systemd. A handing `quiet` about a failure is one that may
  /// find its timer there already (the app's next start hands over what is still to come).
  void hand(DateTime at, bool quiet);
  /// Collects the commands that have ended, logging one line for a failure.
  void reap();

 private:
  struct Child {
    pid_t pid;
    bool quiet;
  };
  std::filesystem::path folder_;
  Log& log_;
  bool active_ = false;
  std::optional<std::filesystem::path> program_;
  std::vector<Child> children_;
};

}  // namespace dravelle::desktop
