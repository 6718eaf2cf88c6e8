/*
 * Keeps scheduled reminders in an ini file and, in memory, whatever could not be written there
 * yet. Each change goes through show_due: take the lock, read the file, append the held reminders,
 * offer the due ones to the callback, write the result back, release. add queues a reminder and
 * calls flush, which is show_due with nothing due. The held list and held marks are emptied only
 * once nothing is left to write, and the earliest unshown time is cached so that next_due needs no
 * read.
 */
#include "storage/reminder_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <set>
#include <utility>

#include "core/number_text.hpp"
#include "storage/atomic_write.hpp"
#include "storage/file_system.hpp"
#include "storage/folder_lock.hpp"
#include "storage/ini_document.hpp"

namespace dravelle {
namespace {

constexpr std::string_view kFileName = "reminders.ini";
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::string_view kAt = "At";
constexpr std::string_view kTitle = "Title";
constexpr std::string_view kMessage = "Message";
constexpr std::string_view kData = "Data";
constexpr std::string_view kShown = "Shown";
// The limit leaves room in an int for the numbers show_due counts on from the highest id it read.
constexpr int kMaxId = 1'000'000'000;

// A text is one line of the file; the codec quotes what its reader would otherwise change.
std::string one_line(std::string_view text) {
  // Each character is replaced singly, so the length stays the same: "a\r\nb" becomes "a", two
  // spaces, "b".
  std::string out;
  for (const char c : text) out += c == '\r' || c == '\n' || c == '\0' ? ' ' : c;
  return out;
}

// Accepts one spelling for each number: "7" passes, while "07", "+7", "7x" and "0" do not. Empty
// text already fails in from_chars, so front() is not reached for it.
std::optional<int> parse_id(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxId ||
      text.front() == '0') {
    return std::nullopt;
  }
  return value;
}

// Unusable and Unreadable differ in what may follow: show_due may replace an unusable file after
// setting it aside, but stops at an unreadable one.
enum class Look { Read, Missing, Unusable, Unreadable };

}  // namespace

// The members are initialised in the order they are declared: path needs directory, and the lock
// and writer need both path and files.
struct ReminderFile::State {
  State(std::filesystem::path dir, const Clock& clock, FileSystem& f)
      : directory(std::move(dir)),
        path(directory / kFileName),
        files(f),
        lock(files, directory, path.string() + std::string(kLockSuffix)),
        writer(files, path, clock) {}

  Look read(std::vector<Reminder>& out);
  bool write(std::vector<Reminder> reminders, bool keep_old);
  void note_next(const std::vector<Reminder>& reminders);

  std::filesystem::path directory;
  std::filesystem::path path;
  FileSystem& files;
  FolderLock lock;
  AtomicWriter writer;
  bool temps_swept = false;
  // Set afresh by each read and cleared by a successful write; show_due passes it on as keep_old.
  bool damaged = false;
  // Scheduled but not yet in the file, and shown but not yet marked there.
  std::vector<Reminder> held;
  // Holds numbers from the file only; a held reminder has id 0 and carries its mark in its own
  // shown field.
  std::set<int> held_shown;
  std::optional<DateTime> next;
};

// What the file holds; a damaged file gives what can still be read and is set aside when next
// written.
Look ReminderFile::State::read(std::vector<Reminder>& out) {
  out.clear();
  damaged = false;
  // O_NONBLOCK keeps a FIFO at this path from hanging the open, and O_NOFOLLOW makes a symbolic
  // link there fail with ELOOP.
  const int fd = files.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
  if (fd < 0) {
    if (errno == ENOENT) return Look::Missing;
    damaged = errno == ELOOP;
    return damaged ? Look::Unusable : Look::Unreadable;
  }
  struct stat info {};
  if (files.fstat(fd, &info) != 0) {
    (void)files.close(fd);
    return Look::Unreadable;
  }
  if (!S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > kMaxReminderFileSize) {
    (void)files.close(fd);
    damaged = true;
    return Look::Unusable;
  }
  // The extra byte reveals a file that grew past the limit after the fstat: filled can then reach
  // 1,048,577, one more than is allowed.
  std::string bytes(kMaxReminderFileSize + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) break;
    const ssize_t got = files.read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      (void)files.close(fd);
      return Look::Unreadable;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  (void)files.close(fd);
  if (filled > kMaxReminderFileSize) {
    damaged = true;
    return Look::Unusable;
  }
  bytes.resize(filled);
  const ini::Document document = ini::Document::parse(bytes);
  damaged = document.damaged() || document.had_duplicate_keys();
  // Sections in file order; a section is one reminder, its keys gathered as they come.
  std::vector<std::pair<std::string, Reminder>> found;
  std::vector<std::set<std::string>> keys;
  document.for_each([&](const std::string& section, const std::string& key, const std::string&) {
    // A new entry starts when the section name changes, and both vectors grow together, so keys[i]
    // always belongs to found[i].
    if (found.empty() || found.back().first != section) {
      found.emplace_back(section, Reminder{});
      keys.emplace_back();
    }
    keys.back().insert(key);
  });
  std::set<int> ids;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const std::string& section = found[i].first;
    const auto id = parse_id(section);
    const std::string* at = document.find(section, kAt);
    const std::string* title = document.find(section, kTitle);
    const std::string* message = document.find(section, kMessage);
    const std::string* data = document.find(section, kData);
    const std::string* shown = document.find(section, kShown);
    const auto when = at != nullptr ? parse_double(*at) : std::nullopt;
    // At, Title and Message are required; Data and Shown may be absent and then read as empty and
    // not shown. A sixth distinct key rejects the section.
    const bool good = id && !ids.contains(*id) && when && title != nullptr && message != nullptr &&
                      (shown == nullptr || *shown == "0" || *shown == "1") && keys[i].size() <= 5;
    // A skipped section marks the file damaged, so the next write keeps the old file, with the
    // text that was left out.
    if (!good || out.size() == kMaxReminders) {
      damaged = true;
      continue;
    }
    ids.insert(*id);
    out.push_back(Reminder{*id, DateTime{*when}, *title, *message, data != nullptr ? *data : "",
                           shown != nullptr && *shown == "1"});
  }
  return Look::Read;
}

bool ReminderFile::State::write(std::vector<Reminder> reminders, bool keep_old) {
  // Shown reminders long behind the newest one are of no more use; measured from the newest
  // reminder rather than the clock, so that a clock set wrong drops nothing still to come.
  double newest = -HUGE_VAL;
  for (const Reminder& r : reminders) newest = std::max(newest, r.at.days);
  // With the newest at 46016.5, shown reminders before 45981.5 go and one exactly there stays.
  // Unshown ones are kept however old they are.
  std::erase_if(reminders,
                [&](const Reminder& r) { return r.shown && r.at.days < newest - kShownKeptDays; });
  ini::Document document;
  // Numbered anew at every write, so that a file numbered up to the limit leaves room.
  int id = 0;
  for (const Reminder& r : reminders) {
    const std::string section = std::to_string(++id);
    document.set(section, kAt, format_double(r.at.days));
    document.set(section, kTitle, one_line(r.title));
    document.set(section, kMessage, one_line(r.message));
    document.set(section, kData, one_line(r.data));
    document.set(section, kShown, r.shown ? "1" : "0");
  }
  ino_t inode = 0;
  // Only Replaced::No is a failure. After NotSynced the new content is already in place, so
  // keeping the reminders held would add them a second time.
  if (writer.replace(document.serialise(), keep_old ? KeepOld::Yes : KeepOld::No, inode) ==
      Replaced::No) {
    return false;
  }
  damaged = false;
  note_next(reminders);
  return true;
}

void ReminderFile::State::note_next(const std::vector<Reminder>& reminders) {
  next.reset();
  const auto consider = [this](const Reminder& r) {
    // A reminder whose mark is still owed to the file counts as shown, or next would stay at a
    // time already dealt with.
    if (r.shown || (r.id != 0 && held_shown.contains(r.id))) return;
    if (!next || r.at.days < next->days) next = r.at;
  };
  for (const Reminder& r : reminders) consider(r);
  for (const Reminder& r : held) consider(r);
}

ReminderFile::ReminderFile(std::filesystem::path directory, const Clock& clock, FileSystem& files)
    : state_(std::make_unique<State>(std::move(directory), clock, files)) {
  (void)list();
}

ReminderFile::~ReminderFile() = default;

std::vector<Reminder> ReminderFile::list() {
  std::vector<Reminder> reminders;
  (void)state_->read(reminders);
  for (Reminder& r : reminders) r.shown = r.shown || state_->held_shown.contains(r.id);
  // Called before the held reminders are appended, because note_next goes through them itself.
  state_->note_next(reminders);
  reminders.insert(reminders.end(), state_->held.begin(), state_->held.end());
  return reminders;
}

bool ReminderFile::add(DateTime at, std::string_view title, std::string_view message,
                       std::string_view data) {
  state_->held.push_back(
      Reminder{0, at, std::string(title), std::string(message), std::string(data), false});
  // A busy lock ends flush before next is worked out again, so the new time is taken into account
  // here.
  if (!state_->next || at.days < state_->next->days) state_->next = at;
  return flush();
}

bool ReminderFile::flush() {
  if (state_->held.empty() && state_->held_shown.empty()) return true;
  // No finite time is at or before minus infinity, and the callback refuses anyway, so this only
  // writes. A count of 0 is success; no value means the write did not happen.
  return show_due(DateTime{-HUGE_VAL}, [](const Reminder&) { return false; }).has_value();
}

std::optional<int> ReminderFile::show_due(DateTime now,
                                          const std::function<bool(const Reminder&)>& show) {
  State& s = *state_;
  if (s.lock.try_take(true) != LockTry::Held) return std::nullopt;
  // Done once per object, and only under the lock, when no other holder can be in the middle of a
  // write.
  if (!s.temps_swept) {
    s.writer.sweep_temps();
    s.temps_swept = true;
  }
  std::vector<Reminder> reminders;
  const Look look = s.read(reminders);
  // A file that could not be read is the user's all the same: nothing is written over it.
  if (look == Look::Unreadable) {
    s.lock.release();
    return std::nullopt;
  }
  const bool keep_old = s.damaged;
  // Held reminders are numbered on from the highest id in the file: after 2 and 7 come 8 and 9.
  // This gives show a distinct id for each; write numbers them all again from 1.
  int next_id = 1;
  for (const Reminder& r : reminders) next_id = std::max(next_id, r.id + 1);
  // Splits the merged list: with three reminders from the file, index 4 is held[1].
  const std::size_t first_held = reminders.size();
  for (Reminder r : s.held) {
    r.id = next_id++;
    reminders.push_back(std::move(r));
  }
  // Damage alone calls for a write, since that is what sets the old file aside.
  bool changed = !s.held.empty() || keep_old;
  std::vector<std::size_t> shown_now;
  for (std::size_t i = 0; i < reminders.size(); ++i) {
    Reminder& r = reminders[i];
    // Settles a mark owed from an earlier failed write before the due test, so show is not called
    // again and the reminder is not counted twice.
    if (!r.shown && i < first_held && s.held_shown.contains(r.id)) {
      r.shown = true;
      changed = true;
      continue;
    }
    if (r.shown || r.at.days > now.days) continue;
    if (i >= first_held && s.held[i - first_held].shown) {
      r.shown = true;
      continue;
    }
    // A refused reminder stays unshown and is offered again at the next call.
    if (!show(r)) continue;
    r.shown = true;
    changed = true;
    shown_now.push_back(i);
  }
  // Nothing to change counts as written, so marks that the file no longer needs are dropped below.
  bool written = !changed;
  if (changed) written = s.write(reminders, keep_old);
  s.lock.release();
  if (written) {
    s.held.clear();
    s.held_shown.clear();
  } else {
    // Held until a write succeeds, and never shown again meanwhile.
    for (const std::size_t i : shown_now) {
      if (i >= first_held) {
        s.held[i - first_held].shown = true;
      } else {
        // write worked on its own copy, so these are still the numbers as read, which the file
        // keeps after a failed write.
        s.held_shown.insert(reminders[i].id);
      }
    }
    s.note_next(std::vector<Reminder>(reminders.begin(),
                                      reminders.begin() + static_cast<long>(first_held)));
  }
  // Reminders already shown are reported even if the write failed: two shown on a full disk still
  // return 2, with their marks held.
  if (!written && shown_now.empty()) return std::nullopt;
  // write worked out next while the held list was still full, so a held reminder shown just now
  // still counted as waiting. With the list empty, the result is right.
  if (written) s.note_next(reminders);
  return static_cast<int>(shown_now.size());
}

std::optional<DateTime> ReminderFile::next_due() const {
  return state_->next;
}

bool ReminderFile::damaged() const {
  return state_->damaged;
}

const std::filesystem::path& ReminderFile::path() const {
  return state_->path;
}

}  // namespace dravelle
