#include "storage/save_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "core/number_text.hpp"
#include "storage/file_system.hpp"
#include "storage/ini_document.hpp"

namespace dravelle {
namespace {

constexpr std::string_view kFileName = "savedata.ini";
// Every write has a temp file of its own, "savedata.ini.tmp-<pid>-<n>"; older versions of the
// app used the bare "savedata.ini.tmp". Both are leftovers once the lock is held.
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::string_view kLockSuffix = ".lock";
// A damaged file is kept as "savedata.ini.bad-<YYYYMMDD-HHMMSS>-<NN>" before it is replaced;
// older versions of the app kept one copy, "savedata.ini.bad", which is left alone.
constexpr std::string_view kSetAsideSuffix = ".bad";
constexpr std::size_t kSetAsideCopies = 5;
constexpr int kSetAsideNamesPerSecond = 100;

// How long an action waits for another copy of the app to finish its own action.
constexpr auto kLockPatience = std::chrono::seconds(5);
constexpr auto kLockPoll = std::chrono::milliseconds(1);
// Temp names tried before a write gives up: each one taken means a leftover or a racing writer.
constexpr int kTempAttempts = 64;

constexpr std::string_view kSave = "save1";
constexpr std::string_view kDates = "Date";
constexpr std::string_view kDailyTotals = "Dailytotal";
constexpr std::string_view kProgress = "Progress";
constexpr std::string_view kTotal = "Total";
constexpr std::string_view kDay = "Day";
constexpr std::string_view kFirstTime = "Firsttime";
constexpr std::string_view kNextWorkout = "Nextworkout";

constexpr int kDefaultTotal = 0;
constexpr int kDefaultDay = 0;
constexpr int kDefaultFirstTime = 1;
constexpr int kDefaultDailyTotal = 0;

// Far beyond any real history, yet safe to add to and to draw.
constexpr double kCountLimit = 1'000'000'000.0;

// A save file larger than this is not ours; reading it would only cost memory.
constexpr std::size_t kMaxFileSize = 8u << 20u;

// Dates are short; anything longer was not written by the app.
constexpr std::size_t kMaxDateSize = 64;

struct IntRange {
  double low;
  double high;
};
constexpr IntRange kCounts{0.0, kCountLimit};
constexpr IntRange kSigned{-kCountLimit, kCountLimit};

/// A stored number, or nothing when the text is not exactly one finite number.
std::optional<double> parse_number(const std::string* text) {
  if (text == nullptr) return std::nullopt;
  return parse_double(*text);
}

int to_int(double value, IntRange range) {
  const double whole = std::trunc(value);
  return static_cast<int>(whole < range.low ? range.low : whole > range.high ? range.high : whole);
}

/// Whether a date text can be drawn: short, UTF-8, no control characters.
bool is_showable_date(const std::string& text) {
  if (text.size() > kMaxDateSize || !ini::is_valid_utf8(text)) return false;
  return std::none_of(text.begin(), text.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

/// Whether a stored value reads as what it holds. The app never writes one that does not, so
/// one that does not was damaged, and the file is set aside before a write replaces it.
bool is_readable(std::string_view section, std::string_view key, const std::string& value) {
  if (section == kSave) {
    const bool number = key == kProgress || key == kTotal || key == kDay || key == kFirstTime ||
                        key == kNextWorkout;
    return !number || parse_double(value).has_value();
  }
  if (section == kDailyTotals) return parse_double(value).has_value();
  if (section == kDates) return is_showable_date(value);
  return true;
}

/// The text of a training-day index, in a buffer on the stack.
class IndexText {
 public:
  explicit IndexText(int index) {
    const auto result = std::to_chars(buffer_.data(), buffer_.data() + buffer_.size(), index);
    size_ = static_cast<std::size_t>(result.ptr - buffer_.data());
  }
  [[nodiscard]] std::string_view view() const { return {buffer_.data(), size_}; }

 private:
  std::array<char, 16> buffer_{};
  std::size_t size_ = 0;
};

std::string number_text(int value) {
  std::array<char, 16> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string number_text(double value) {
  return format_double(value);
}

long long nanoseconds(const struct timespec& time) {
  return static_cast<long long>(time.tv_sec) * 1'000'000'000LL +
         static_cast<long long>(time.tv_nsec);
}

/// What identifies one version of the file on disk. The change time is there because anyone
/// can put the modification time back after an edit of the same size, but no one can set the
/// change time.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modified_ns = 0;
  long long changed_ns = 0;

  static FileIdentity of(const struct stat& info) {
    return FileIdentity{info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim),
                        nanoseconds(info.st_ctim)};
  }
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
  /// The same file with the same bytes, as far as the cheap look can tell: the change time is
  /// left out, since setting a copy aside moves it without changing a byte.
  [[nodiscard]] bool same_version(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified_ns == other.modified_ns;
  }
};

SaveProblem problem_of(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return SaveProblem::DiskFull;
    case EROFS:
      return SaveProblem::ReadOnly;
    case EACCES:
    case EPERM:
      return SaveProblem::NotAllowed;
    case EWOULDBLOCK:
      return SaveProblem::Busy;
    default:
      return SaveProblem::Other;
  }
}

/// What the path held at the last look.
enum class Found {
  Nothing,   ///< no regular file: reads as defaults
  Read,      ///< a regular file, read into the document
  Unusable,  ///< a regular file not read (too large, or it could not be read)
  Unknown,   ///< the path could not be looked at: reads as defaults, nothing is written over it
};

}  // namespace

struct SaveStorage::State {
  // Without a file system of its own, the storage uses the real one.
  State(std::filesystem::path dir, const Clock& time, FileSystem* file_system)
      : directory(std::move(dir)),
        path(directory / kFileName),
        temp_path(path.string() + std::string(kTempSuffix)),
        set_aside_path(path.string() + std::string(kSetAsideSuffix)),
        lock_path(path.string() + std::string(kLockSuffix)),
        clock(time),
        files(file_system != nullptr ? *file_system : own_files),
        earliest(from_civil(CivilTime{1, 1, 1, 0, 0, 0.0}).days),
        latest(from_civil(CivilTime{9999, 12, 31, 23, 59, 59.0}).days) {}

  ~State() {
    if (lock_fd >= 0) (void)files.close(lock_fd);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  void refresh();
  bool look();
  void load(const struct stat& seen);
  void keep_unsaved(const ini::Document& changes);
  void check_unsaved();
  /// A key's value as the app reads it: unsaved values first, then the file's.
  [[nodiscard]] const std::string* find(std::string_view section, std::string_view key) const;
  bool acquire(bool create_directory);
  void release();
  bool open_lock(bool create_directory);
  bool unchanged_on_disk();
  int create_temp(std::string& name);
  void sweep_temps();
  [[nodiscard]] bool is_regular_file(const std::string& name);
  void unknown();
  WriteResult write(const ini::Document& changes);
  bool write_all(int fd, std::string_view bytes);
  bool sync_directory();
  void forget() { cached = false; }
  bool set_aside();
  void remove_oldest_set_aside_copies();
  std::vector<std::string> own_regular_files(std::string_view prefix);
  std::vector<std::string> own_copies(std::string_view suffix);
  void drop_unreadable_values();
  [[nodiscard]] int first_free_index() const;

  std::filesystem::path directory;
  std::filesystem::path path;
  std::string temp_path;
  std::string set_aside_path;
  std::string lock_path;
  const Clock& clock;
  PosixFileSystem own_files;
  FileSystem& files;
  double earliest;
  double latest;

  // The cache: the document as the file at `identity` holds it.
  bool cached = false;
  Found found = Found::Nothing;
  FileIdentity identity;
  ini::Document document;
  // The file on disk holds bytes the document lost; keep them before replacing it.
  bool set_aside_before_write = false;

  // The advisory lock that makes one action's read-modify-write whole against another copy of
  // the app on the same folder. `lock_depth` counts the openings that hold it.
  int lock_fd = -1;
  int lock_depth = 0;
  bool temps_swept = false;
  unsigned temp_serial = 0;
  // The last attempt to make the data folder found that there can be none.
  bool no_folder = false;

  // What failed actions could not save, kept to go into the next write that succeeds, and the
  // version of the file they were worked out from.
  struct Unsaved {
    ini::Document values;
    FileIdentity base;
  };
  std::optional<Unsaved> unsaved;
  // The version the current action read (openings do not overlap).
  FileIdentity opened_identity;
  // Why the last write failed, until one succeeds; and whether the user has been told.
  std::optional<SaveProblem> problem;
  bool problem_told = false;

  // Nothing is left to save and nothing to tell.
  void clear_unsaved() {
    unsaved.reset();
    problem.reset();
    problem_told = false;
  }

  // Moves on whenever the document may have changed; unique across storages, so that a new
  // storage never repeats an old one's number.
  std::uint64_t version = 0;
  void changed() { version = next_version.fetch_add(1) + 1; }
  static inline std::atomic<std::uint64_t> next_version{0};
};

// A failed look says nothing about the file: a write now could replace a good history with
// defaults, so none is made until a later opening sees the file again.
void SaveStorage::State::unknown() {
  document = ini::Document();
  found = Found::Unknown;
  set_aside_before_write = false;
  identity = FileIdentity();
  cached = false;
}

void SaveStorage::State::refresh() {
  if (look()) {
    changed();
    check_unsaved();
  }
}

// Brings the document in step with the disk; true when it was read or reset anew.
bool SaveStorage::State::look() {
  struct stat seen {};
  const bool looked = files.stat(path.c_str(), &seen) == 0;
  if (!looked && errno != ENOENT && errno != ENOTDIR && errno != ELOOP) {
    unknown();
    return true;
  }
  if (!looked || !S_ISREG(seen.st_mode)) {
    if (cached && found == Found::Nothing) return false;
    document = ini::Document();
    found = Found::Nothing;
    set_aside_before_write = false;
    identity = FileIdentity();
    cached = true;
    return true;
  }
  if (cached && found != Found::Nothing && identity == FileIdentity::of(seen)) return false;
  load(seen);
  return true;
}

void SaveStorage::State::load(const struct stat& seen) {
  document = ini::Document();
  found = Found::Nothing;
  set_aside_before_write = false;
  identity = FileIdentity::of(seen);
  cached = true;

  // O_NONBLOCK: a FIFO swapped in after the stat must not hang the frame. A file the app may
  // not read (EACCES) is no more damaged than one a failing disk will not give: it is the
  // user's history all the same, so nothing is written over it.
  const int fd = files.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) return unknown();
  struct stat info {};
  if (files.fstat(fd, &info) != 0) {
    (void)files.close(fd);
    return unknown();
  }
  if (!S_ISREG(info.st_mode)) {
    (void)files.close(fd);
    cached = false;
    return;
  }
  identity = FileIdentity::of(info);
  if (static_cast<std::size_t>(info.st_size) > kMaxFileSize) {
    (void)files.close(fd);
    found = Found::Unusable;
    set_aside_before_write = true;
    return;
  }

  // One byte more than the size tells a file that grew since the fstat.
  std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t filled = 0;
  bool failed = false;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() > kMaxFileSize) break;
      bytes.resize(std::min(bytes.size() * 2, kMaxFileSize + 1));
    }
    const ssize_t got = files.read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failed = true;
      break;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  (void)files.close(fd);
  if (failed) return unknown();
  if (filled > kMaxFileSize) {
    found = Found::Unusable;
    set_aside_before_write = true;
    cached = false;
    return;
  }
  bytes.resize(filled);
  document = ini::Document::parse(bytes);
  found = Found::Read;
  bool unreadable = false;
  document.for_each(
      [&unreadable](const std::string& section, const std::string& key, const std::string& value) {
        unreadable = unreadable || !is_readable(section, key, value);
      });
  set_aside_before_write = document.damaged() || document.had_duplicate_keys() || unreadable;
  // A file that changed while we read it is read again at the next opening.
  if (filled != static_cast<std::size_t>(info.st_size)) cached = false;
}

// The names in the folder that start with `prefix` and are regular files, sorted.
std::vector<std::string> SaveStorage::State::own_regular_files(std::string_view prefix) {
  std::vector<std::string> names;
  std::vector<std::string> found_names;
  if (files.list_directory(directory.c_str(), found_names) != 0) return names;
  for (std::string& name : found_names) {
    if (name.starts_with(prefix) && is_regular_file((directory / name).string())) {
      names.push_back(std::move(name));
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The regular files named after the save file and `suffix`, alone or followed by "-...", sorted:
// its temp files or its set-aside copies.
std::vector<std::string> SaveStorage::State::own_copies(std::string_view suffix) {
  const std::string own = path.filename().string() + std::string(suffix);
  std::vector<std::string> names = own_regular_files(own);
  std::erase_if(names, [&own](const std::string& name) {
    return name != own && !name.starts_with(own + "-");
  });
  return names;
}

// Keeps the file about to be replaced under a name of its own. A second name, unlike a rename,
// never leaves the file missing; a name that is taken, by a copy or by anything else, is passed
// over, never written.
bool SaveStorage::State::set_aside() {
  const CivilTime now = to_civil(DateTime{std::clamp(clock.now().days, earliest, latest)});
  std::array<char, 32> stamp{};
  std::snprintf(stamp.data(), stamp.size(), "-%04d%02d%02d-%02d%02d%02d", now.year, now.month,
                now.day, now.hour, now.minute, static_cast<int>(now.second));
  const std::string base = set_aside_path + stamp.data() + "-";
  bool kept = false;
  for (int n = 0; n < kSetAsideNamesPerSecond && !kept; ++n) {
    const std::string name = base + (n < 10 ? "0" : "") + std::to_string(n);
    if (files.link(path.c_str(), name.c_str()) == 0) {
      kept = true;
    } else if (errno == ENOENT) {
      return true;  // the file is gone: nothing to keep
    } else if (errno != EEXIST) {
      return false;
    }
  }
  // The second name must be on disk before the rename takes the first, or a power cut
  // between the two loses the old bytes.
  if (!kept || !sync_directory()) return false;
  remove_oldest_set_aside_copies();
  return true;
}

void SaveStorage::State::remove_oldest_set_aside_copies() {
  const std::string prefix = path.filename().string() + std::string(kSetAsideSuffix) + "-";
  const std::vector<std::string> copies = own_regular_files(prefix);
  for (std::size_t i = 0; i + kSetAsideCopies < copies.size(); ++i) {
    (void)files.unlink((directory / copies[i]).c_str());
  }
}

// An unreadable count of training days is taken as the history's length, so that the next day
// is added after the recorded ones instead of over the first.
int SaveStorage::State::first_free_index() const {
  int index = 0;
  while (index < static_cast<int>(kCountLimit) &&
         (find(kDates, IndexText(index).view()) != nullptr ||
          find(kDailyTotals, IndexText(index).view()) != nullptr)) {
    ++index;
  }
  return index;
}

void SaveStorage::State::drop_unreadable_values() {
  const std::string* day = document.find(kSave, kDay);
  const bool day_unreadable = day != nullptr && !is_readable(kSave, kDay, *day);
  const int days = day_unreadable ? first_free_index() : 0;
  document.erase_if([](const std::string& section, const std::string& key,
                       const std::string& value) { return !is_readable(section, key, value); });
  if (day_unreadable) (void)document.set(kSave, kDay, number_text(days));
}

bool SaveStorage::State::is_regular_file(const std::string& name) {
  struct stat info {};
  return files.lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The lock lives in a file of its own, which is never removed: a lock on a file that someone
// unlinks and creates again would no longer exclude anyone. When that name is taken by
// something that is not a regular file, the folder itself carries the lock.
bool SaveStorage::State::open_lock(bool create_directory) {
  if (lock_fd >= 0) return true;
  // O_NONBLOCK: a FIFO under the lock's name must not hang the frame; O_NOFOLLOW: a symlink
  // must not lead the app to create a file elsewhere.
  // Read-only: flock needs no more, and an open file for writing would keep a remount from
  // making the folder read-only.
  constexpr int kFlags = O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = files.open(lock_path.c_str(), kFlags, 0644);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR) && create_directory) {
    if (files.make_directories(directory.c_str()) != 0) {
      // A file where a folder of the path should be, or a path no folder can have.
      no_folder = errno == ENOTDIR || errno == EEXIST || errno == ENAMETOOLONG || errno == ELOOP;
      return false;
    }
    fd = files.open(lock_path.c_str(), kFlags, 0644);
  }
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return false;
  if (fd >= 0) {
    struct stat info {};
    if (files.fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      lock_fd = fd;
      return true;
    }
    (void)files.close(fd);
  }
  fd = files.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  lock_fd = fd;
  return true;
}

bool SaveStorage::State::acquire(bool create_directory) {
  if (lock_depth > 0) {
    ++lock_depth;
    return true;
  }
  if (!open_lock(create_directory)) return false;
  const auto give_up = std::chrono::steady_clock::now() + kLockPatience;
  while (files.flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(kLockPoll);
  }
  lock_depth = 1;
  return true;
}

void SaveStorage::State::release() {
  if (lock_depth == 0 || --lock_depth > 0) return;
  (void)files.flock(lock_fd, LOCK_UN);
}

// Whether the file is still the version the document was read from: an action that read it
// before it held the lock must not write over another copy's change.
bool SaveStorage::State::unchanged_on_disk() {
  struct stat seen {};
  if (files.stat(path.c_str(), &seen) != 0) return errno == ENOENT && found == Found::Nothing;
  if (!S_ISREG(seen.st_mode)) return found == Found::Nothing;
  return found != Found::Nothing && identity == FileIdentity::of(seen);
}

// A temp file that no one else can have open: a new name, created exclusively, never through a
// symlink. A name that is taken, whatever holds it, is passed over.
int SaveStorage::State::create_temp(std::string& name) {
  constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  const std::string prefix = temp_path + "-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    name = prefix + std::to_string(temp_serial++);
    const int fd = files.open(name.c_str(), kCreate, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Temp files left by a copy of the app that died mid-write. Called with the lock held, when no
// other copy is writing; only regular files go, whatever else holds such a name is not ours.
void SaveStorage::State::sweep_temps() {
  for (const std::string& name : own_copies(kTempSuffix)) {
    (void)files.unlink((directory / name).c_str());
  }
}

bool SaveStorage::State::write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = files.write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

bool SaveStorage::State::sync_directory() {
  const int fd = files.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool synced = files.fsync(fd) == 0;
  return files.close(fd) == 0 && synced;
}

WriteResult SaveStorage::State::write(const ini::Document& changes) {
  // The values of earlier actions that could not be saved go in with this one's, under it.
  if (unsaved) {
    unsaved->values.for_each(
        [&](const std::string& section, const std::string& key, const std::string& value) {
          if (changes.find(section, key) == nullptr) (void)document.set(section, key, value);
        });
  }
  // What could not be read is kept in the set-aside copy; the new file holds only what reads
  // back, so that the same damage is not set aside again at every launch.
  if (set_aside_before_write) drop_unreadable_values();
  const std::string bytes = document.serialise();
  std::string temp;
  const auto fail = [this, &temp](bool temp_exists, std::optional<SaveProblem> known = {}) {
    problem = known ? *known : problem_of(errno);
    if (temp_exists) (void)files.unlink(temp.c_str());
    forget();
    return WriteResult::Failed;
  };
  if (found == Found::Unknown) return fail(false, SaveProblem::Unreadable);

  // An action that could not take the lock when it opened the file (no folder yet) takes it
  // now, and writes only if nobody changed the file in between.
  const bool late = lock_depth == 0;
  no_folder = false;
  if (late && !acquire(true)) {
    return fail(false, no_folder ? std::optional(SaveProblem::NoFolder) : std::nullopt);
  }
  struct LateLock {
    State& state;
    bool held;
    ~LateLock() {
      if (held) state.release();
    }
  } late_lock{*this, late};
  if (late && !unchanged_on_disk()) return fail(false, SaveProblem::ChangedByAnotherCopy);
  if (!temps_swept) {
    sweep_temps();
    temps_swept = true;
  }

  const int fd = create_temp(temp);
  if (fd < 0) return fail(false);
  struct stat written {};
  const bool ok = write_all(fd, bytes) && files.fsync(fd) == 0 && files.fstat(fd, &written) == 0;
  if (files.close(fd) != 0 || !ok) return fail(true);

  if (set_aside_before_write && !set_aside()) return fail(true);
  if (files.rename(temp.c_str(), path.c_str()) != 0) return fail(true);
  // The new file is in place but may not outlast a crash: say so, and look again next time.
  if (!sync_directory()) return fail(false);

  found = Found::Read;
  set_aside_before_write = false;
  // The rename itself moves the change time, so the identity is taken after it; the lock keeps
  // anyone else from replacing the file in between.
  struct stat installed {};
  cached = files.stat(path.c_str(), &installed) == 0 && installed.st_ino == written.st_ino;
  identity = FileIdentity::of(installed);
  changed();
  // Whatever earlier actions could not save went into this file with it.
  clear_unsaved();
  return WriteResult::Ok;
}

void SaveStorage::State::keep_unsaved(const ini::Document& changes) {
  // Values worked out from another version of the file would undo that version's changes.
  if (problem == SaveProblem::ChangedByAnotherCopy) return;
  if (!unsaved || !unsaved->base.same_version(opened_identity)) unsaved.emplace();
  changes.for_each(
      [this](const std::string& section, const std::string& key, const std::string& value) {
        (void)unsaved->values.set(section, key, value);
      });
  unsaved->base = opened_identity;
}

// The unsaved values hold only over the version of the file they were worked out from; over a
// version that another copy wrote since, they are dropped.
void SaveStorage::State::check_unsaved() {
  if (unsaved && !unsaved->base.same_version(identity)) unsaved.reset();
}

const std::string* SaveStorage::State::find(std::string_view section, std::string_view key) const {
  if (unsaved) {
    if (const std::string* value = unsaved->values.find(section, key)) return value;
  }
  return document.find(section, key);
}

SaveStorage::SaveStorage(std::filesystem::path directory, const Clock& clock)
    : state_(std::make_unique<State>(std::move(directory), clock, nullptr)) {}

SaveStorage::SaveStorage(std::filesystem::path directory, const Clock& clock, FileSystem& files)
    : state_(std::make_unique<State>(std::move(directory), clock, &files)) {}

SaveStorage::~SaveStorage() = default;

SaveFile SaveStorage::open() {
  // Without the lock (no folder yet, or another copy holding it too long) the action still
  // reads; its write then takes the lock itself and checks that the file did not change.
  const bool locked = state_->acquire(false);
  state_->refresh();
  state_->opened_identity = state_->identity;
  return SaveFile(*state_, locked ? SaveFile::Lock::Held : SaveFile::Lock::None);
}

SaveFile SaveStorage::read() {
  state_->refresh();
  state_->opened_identity = state_->identity;
  return SaveFile(*state_, SaveFile::Lock::None);
}

WriteResult SaveStorage::remove() {
  State& state = *state_;
  state.forget();
  // What earlier actions could not save belongs to the progress that is being deleted.
  state.clear_unsaved();
  const bool locked = state.acquire(false);
  const auto result = [&state, locked](WriteResult value) {
    if (locked) state.release();
    return value;
  };
  if (state.files.unlink(state.path.c_str()) != 0 && errno != ENOENT) {
    return result(WriteResult::Failed);
  }
  // Everything means everything: set-aside damaged copies and stale temporaries go too. A
  // leftover under one of those names that is not a regular file is not ours to remove.
  for (const std::string& name : state.own_copies(kSetAsideSuffix)) {
    if (state.files.unlink((state.directory / name).c_str()) != 0 && errno != ENOENT) {
      return result(WriteResult::Failed);
    }
  }
  if (locked) state.sweep_temps();
  return result(WriteResult::Ok);
}

std::optional<SaveSnapshot> SaveStorage::snapshot() {
  state_->refresh();
  if (state_->found == Found::Nothing || state_->found == Found::Unknown) return std::nullopt;
  SaveSnapshot snapshot;
  state_->document.for_each(
      [&snapshot](const std::string& section, const std::string& key, const std::string& value) {
        snapshot[section][key] = value;
      });
  return snapshot;
}

std::uint64_t SaveStorage::version() {
  state_->refresh();
  return state_->version;
}

std::optional<SaveProblem> SaveStorage::problem() const {
  return state_->problem;
}

bool SaveStorage::all_saved() const {
  return !state_->problem.has_value() && !state_->unsaved.has_value();
}

std::optional<std::string> SaveStorage::take_failure_notice() {
  State& state = *state_;
  if (!state.problem || state.problem_told) return std::nullopt;
  state.problem_told = true;
  const char* what = "the disk reported an error";
  switch (*state.problem) {
    case SaveProblem::DiskFull:
      what = "the disk is full";
      break;
    case SaveProblem::ReadOnly:
      what = "the disk is read-only";
      break;
    case SaveProblem::NotAllowed:
      what = "it may not write in its data folder";
      break;
    case SaveProblem::NoFolder:
      return std::string(
          "Dravelle could not save: it has no data folder, so nothing is saved this time.");
    case SaveProblem::Unreadable:
      what = "it cannot read the saved progress and will not write over it";
      break;
    case SaveProblem::Busy:
      what = "another copy of Dravelle kept the saved progress busy";
      break;
    case SaveProblem::ChangedByAnotherCopy:
      return std::string(
          "Dravelle could not save: another copy of Dravelle changed the saved "
          "progress at the same moment.");
    case SaveProblem::Other:
      break;
  }
  return std::string("Dravelle could not save: ") + what + ". It will try again at the next save.";
}

const std::filesystem::path& SaveStorage::path() const {
  return state_->path;
}

SaveFile::SaveFile(SaveStorage::State& state, Lock lock) : state_(&state), lock_(lock) {}

SaveFile::SaveFile(SaveFile&& other) noexcept
    : state_(std::exchange(other.state_, nullptr)),
      lock_(std::exchange(other.lock_, Lock::None)),
      dirty_(std::exchange(other.dirty_, false)),
      changes_(std::move(other.changes_)) {}

SaveFile::~SaveFile() {
  if (state_ != nullptr) (void)close();
}

namespace {

const std::string* find(const SaveStorage::State& state, std::string_view section,
                        std::string_view key) {
  return state.find(section, key);
}

}  // namespace

ProgressCode SaveFile::progress() const {
  const auto value = parse_number(find(*state_, kSave, kProgress));
  return value ? ProgressCode(to_int(*value, kSigned)) : kFirstCode;
}

void SaveFile::set_progress(ProgressCode code) {
  put(kSave, kProgress, number_text(code.value()));
}

int SaveFile::total() const {
  const auto value = parse_number(find(*state_, kSave, kTotal));
  return value ? to_int(*value, kCounts) : kDefaultTotal;
}

void SaveFile::set_total(int reps) {
  put(kSave, kTotal, number_text(reps));
}

int SaveFile::day() const {
  const std::string* text = find(*state_, kSave, kDay);
  if (text == nullptr) return kDefaultDay;
  const auto value = parse_double(*text);
  return value ? to_int(*value, kCounts) : state_->first_free_index();
}

void SaveFile::set_day(int days) {
  put(kSave, kDay, number_text(days));
}

int SaveFile::first_time() const {
  const auto value = parse_number(find(*state_, kSave, kFirstTime));
  return value ? to_int(*value, kSigned) : kDefaultFirstTime;
}

void SaveFile::set_first_time(int value) {
  put(kSave, kFirstTime, number_text(value));
}

DateTime SaveFile::next_workout() const {
  const auto value = parse_number(find(*state_, kSave, kNextWorkout));
  if (!value) return state_->clock.now();
  return DateTime{std::clamp(*value, state_->earliest, state_->latest)};
}

void SaveFile::set_next_workout(DateTime when) {
  // A value that could not be read back is not stored; the app only makes finite ones.
  if (!std::isfinite(when.days)) return;
  put(kSave, kNextWorkout, number_text(when.days));
}

std::string SaveFile::date(int index) const {
  const std::string* text = find(*state_, kDates, IndexText(index).view());
  return text != nullptr && is_showable_date(*text) ? *text : std::string(kNoDate);
}

void SaveFile::set_date(int index, std::string_view text) {
  put(kDates, IndexText(index).view(), text);
}

int SaveFile::daily_total(int index) const {
  const auto value = parse_number(find(*state_, kDailyTotals, IndexText(index).view()));
  return value ? to_int(*value, kSigned) : kDefaultDailyTotal;
}

void SaveFile::set_daily_total(int index, int reps) {
  put(kDailyTotals, IndexText(index).view(), number_text(reps));
}

void SaveFile::put(std::string_view section, std::string_view key, std::string_view value) {
  if (!state_->document.set(section, key, value)) return;
  state_->changed();
  // Unsaved values are read before the file's, so a new value must replace one there too.
  if (state_->unsaved) (void)state_->unsaved->values.set(section, key, value);
  (void)changes_.set(section, key, value);
  dirty_ = true;
}

WriteResult SaveFile::close() {
  if (state_ == nullptr) return WriteResult::Ok;
  const WriteResult result = dirty_ ? state_->write(changes_) : WriteResult::Ok;
  if (result == WriteResult::Failed) state_->keep_unsaved(changes_);
  dirty_ = false;
  changes_ = ini::Document();
  if (std::exchange(lock_, Lock::None) == Lock::Held) state_->release();
  return result;
}

}  // namespace dravelle
