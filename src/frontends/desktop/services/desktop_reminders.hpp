// The desktop's local notifications: each reminder the app schedules is kept in the reminders
// file, handed to the user's systemd where there is one (so that it shows while the window is
// closed), and shown by the running window when its time comes: as the banner, and also as a
// system notification when the window is not in front. What came due while the window was
// closed and was not shown then shows at the next start.
#pragma once

#include <functional>
#include <string_view>

#include "frontends/shared/overlays.hpp"
#include "platform/platform.hpp"
#include "storage/reminder_file.hpp"

namespace dravelle::desktop {

/// Where a reminder goes besides the file and the banner.
struct ReminderOutlets {
  /// Shows a system notification; false when there is no service to show it.
  std::function<bool(std::string_view title, std::string_view body)> notify;
  /// Hands a reminder at `at` to the system's timers; `again` at a start, for one that may be
  /// there already.
  std::function<void(DateTime at, bool again)> hand_to_timer;
};

/// The app's Notifications on the desktop.
class DesktopReminders final : public Notifications {
 public:
  DesktopReminders(ReminderFile& file, frontend::InAppNotifications& banner, const Clock& clock,
                   Log& log, ReminderOutlets outlets);

  void schedule(DateTime at, std::string_view title, std::string_view message,
                std::string_view data) override;

  /// At launch: hands what is still to come to the timers again (they do not outlive a
  /// restart of the system) and says in one line what came due while the window was closed.
  void launch();
  /// Often, between frames: writes what is held and shows what is due; `in_front` says whether
  /// the window has the focus. After a failed try the file is left alone for kRetryTicks calls.
  void tick(bool in_front);

  /// How many ticks a failed write or look waits: about a second of frames.
  static constexpr int kRetryTicks = 30;

 private:
  ReminderFile& file_;
  frontend::InAppNotifications& banner_;
  const Clock& clock_;
  Log& log_;
  ReminderOutlets outlets_;
  int wait_ticks_ = 0;
};

}  // namespace dravelle::desktop
