/*
 * Keeps each scheduled reminder in the reminder file and passes its time to the timer outlet when
 * one is set. launch() looks once through the unshown entries, while tick() writes what is held
 * and shows what is due. A failure in one tick reaches the next ones through wait_ticks_.
 */
#include "frontends/desktop/services/desktop_reminders.hpp"

#include <string>
#include <utility>

namespace dravelle::desktop {

DesktopReminders::DesktopReminders(ReminderFile& file, frontend::InAppNotifications& banner,
                                   const Clock& clock, Log& log, ReminderOutlets outlets)
    : file_(file), banner_(banner), clock_(clock), log_(log), outlets_(std::move(outlets)) {}

void DesktopReminders::schedule(DateTime at, std::string_view title, std::string_view message,
                                std::string_view data) {
  // Held in memory when the file is busy, and written at a later tick.
  (void)file_.add(at, title, message, data);
  if (outlets_.hand_to_timer) outlets_.hand_to_timer(at, false);
}

void DesktopReminders::launch() {
  const DateTime now = clock_.now();
  int missed = 0;
  for (const Reminder& r : file_.list()) {
    if (r.shown) continue;
    // One due at this very moment counts as missed too. It is only counted here; the banner comes
    // from tick().
    if (r.at.days <= now.days) {
      ++missed;
    } else if (outlets_.hand_to_timer) {
      outlets_.hand_to_timer(r.at, true);
    }
  }
  if (file_.damaged()) {
    log_.line("reminders: " + file_.path().string() +
              " is damaged; it is kept aside at the next change and what could be read is kept");
  }
  if (missed > 0) {
    log_.line("reminders: " + std::to_string(missed) + (missed == 1 ? " reminder" : " reminders") +
              " came due while the window was closed and had not been shown; shown here now");
  }
}

void DesktopReminders::tick(bool in_front) {
  // A disk that refuses the file (full, read-only, a folder in its place) is not asked again at
  // every frame.
  if (wait_ticks_ > 0) {
    --wait_ticks_;
    return;
  }
  bool tried_and_failed = !file_.flush();
  const DateTime now = clock_.now();
  const auto next = file_.next_due();
  if (next && next->days <= now.days) {
    const auto shown = file_.show_due(now, [&](const Reminder& r) {
      banner_.schedule(r.at, r.title, r.message, r.data);
      // The callback returns true whatever notify answers, as the banner has the reminder by then.
      if (!in_front && outlets_.notify) (void)outlets_.notify(r.title, r.message);
      return true;
    });
    tried_and_failed = tried_and_failed || !shown;
  }
  // Set to 30, the count makes the next 30 calls return early, and the 31st tries again.
  if (tried_and_failed) wait_ticks_ = kRetryTicks;
}

}  // namespace dravelle::desktop
