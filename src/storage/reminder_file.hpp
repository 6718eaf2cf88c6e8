// The desktop's scheduled reminders, "reminders.ini" beside the save file: each one's time,
// title, message and data text, and whether it has been shown. The running window and
// `dravelle --remind` (started by a timer while the window is closed) both show them, so every
// change is one read-modify-write inside the file's own lock, written crash-safe by the save
// file's writer; a reminder is marked shown in the same write that takes it to be shown, so that
// no two copies show one. A damaged file is set aside as a damaged save file is.
//
//   [1]
//   At=46016.5
//   Title=Time to Workout!
//   Message=...
//   Data=daily_reward
//   Shown=0
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.hpp"

namespace dravelle {

class Clock;
class FileSystem;

/// One scheduled reminder.
struct Reminder {
  int id = 0;  ///< its number in the file, unique there; 0 while it is not yet written
  DateTime at;
  std::string title;
  std::string message;
  std::string data;
  bool shown = false;
};

/// The reminders file of one data folder.
class ReminderFile {
 public:
  /// "reminders.ini" in `directory`, through `files`; `clock` names set-aside copies.
  ReminderFile(std::filesystem::path directory, const Clock& clock, FileSystem& files);
  ~ReminderFile();
  ReminderFile(const ReminderFile&) = delete;
  ReminderFile& operator=(const ReminderFile&) = delete;

  /// Every reminder in the file and those still held, in the order they were scheduled; read
  /// without the lock.
  [[nodiscard]] std::vector<Reminder> list();
  /// Schedules one reminder. True when it is in the file; false when it is held (the lock busy,
  /// the disk failing) and goes into the next write that succeeds.
  bool add(DateTime at, std::string_view title, std::string_view message, std::string_view data);
  /// Shows the reminders due at `now` (their time reached) that are not shown yet: `show` is
  /// called for each, inside the lock, and those it returns true for are marked shown in the
  /// same write. The number shown; nothing when the file could not be taken now, and the call
  /// should be made again later. A reminder shown once is never handed to `show` again by this
  /// file, even when its mark could not be written yet.
  std::optional<int> show_due(DateTime now, const std::function<bool(const Reminder&)>& show);
  /// Writes what is held; true when nothing is held any more.
  bool flush();
  /// The earliest time of the reminders not yet shown, as this file last read or wrote them;
  /// nothing when there are none. Costs no disk access, for a check once a frame.
  [[nodiscard]] std::optional<DateTime> next_due() const;
  /// Whether the last look found the file damaged: it is set aside at the next write.
  [[nodiscard]] bool damaged() const;
  /// Path of "reminders.ini".
  [[nodiscard]] const std::filesystem::path& path() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

/// A file larger than this is not ours.
inline constexpr std::size_t kMaxReminderFileSize = 1u << 20u;
/// At most this many reminders are read from a file; the rest of a larger one is set aside.
inline constexpr std::size_t kMaxReminders = 4096;
/// Shown reminders are kept this many days behind the newest one, then dropped.
inline constexpr int kShownKeptDays = 35;

}  // namespace dravelle
