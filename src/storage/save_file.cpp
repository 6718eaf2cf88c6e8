#include "storage/save_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "core/number_text.hpp"
#include "storage/atomic_write.hpp"
#include "storage/backup.hpp"
#include "storage/file_system.hpp"
#include "storage/folder_lock.hpp"
#include "storage/ini_document.hpp"
#include "storage/save_keys.hpp"

namespace dravelle {
namespace {

using namespace save_keys;

constexpr std::string_view kFileName = "savedata.ini";
constexpr std::string_view kLockSuffix = ".lock";

// Frames a busy lock is tried again before the user is told: about two seconds at 30 fps. Another
// copy's own action holds it for milliseconds; one that is stopped holds it for good.
constexpr int kBusyPatience = 60;
// How long the last try at quit waits for another copy's action to end.
constexpr auto kQuitPatience = std::chrono::seconds(1);
constexpr auto kQuitPoll = std::chrono::milliseconds(1);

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

/// How reading a file's bytes went.
enum class Bytes { Read, TooLarge, Unreadable, NotRegular };

/// Reads the whole regular file at `path`, up to kMaxFileSize; `info` is its fstat.
Bytes read_bytes(FileSystem& files, const char* path, std::string& bytes, struct stat& info) {
  // O_NONBLOCK: a FIFO swapped in after a stat must not hang the frame.
  const int fd = files.open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) return Bytes::Unreadable;
  if (files.fstat(fd, &info) != 0) {
    (void)files.close(fd);
    return Bytes::Unreadable;
  }
  if (!S_ISREG(info.st_mode)) {
    (void)files.close(fd);
    return Bytes::NotRegular;
  }
  if (static_cast<std::size_t>(info.st_size) > kMaxFileSize) {
    (void)files.close(fd);
    return Bytes::TooLarge;
  }
  // One byte more than the size tells a file that grew since the fstat.
  bytes.assign(static_cast<std::size_t>(info.st_size) + 1, '\0');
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
  if (failed) return Bytes::Unreadable;
  if (filled > kMaxFileSize) return Bytes::TooLarge;
  bytes.resize(filled);
  return Bytes::Read;
}

}  // namespace

struct SaveStorage::State {
  // Without a file system of its own, the storage uses the real one.
  State(std::filesystem::path dir, const Clock& time, FileSystem* file_system)
      : directory(std::move(dir)),
        path(directory / kFileName),
        clock(time),
        files(file_system != nullptr ? *file_system : own_files),
        lock(files, directory, path.string() + std::string(kLockSuffix)),
        writer(files, path, clock) {}

  void refresh();
  bool look();
  void load(const struct stat& seen);
  void unknown();
  void forget() { cached = false; }
  WriteResult flush();
  WriteResult fail(SaveProblem why);
  [[nodiscard]] const ini::Document& view();
  void held_changed() {
    overlay_valid = false;
    changed();
  }
  // Nothing is left to save and nothing to tell.
  void clear_held() {
    held.clear();
    overlay_valid = false;
    problem.reset();
    problem_told = false;
    busy_frames = 0;
  }

  std::filesystem::path directory;
  std::filesystem::path path;
  const Clock& clock;
  PosixFileSystem own_files;
  FileSystem& files;
  FolderLock lock;
  AtomicWriter writer;

  // The cache: the document as the file at `identity` holds it.
  bool cached = false;
  Found found = Found::Nothing;
  FileIdentity identity;
  ini::Document document;
  // The file on disk holds bytes the document lost; keep them before replacing it.
  bool set_aside_before_write = false;
  bool temps_swept = false;

  // The actions not yet saved, oldest first, and what reads see: the file with them run on it.
  std::vector<SaveAction> held;
  ini::Document overlay;
  bool overlay_valid = false;

  // Why the last write failed, until one succeeds; whether the user has been told; and for how
  // many frames the lock has been found busy.
  std::optional<SaveProblem> problem;
  bool problem_told = false;
  int busy_frames = 0;

  // Moves on whenever what reads give may have changed; unique across storages, so that a new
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
    overlay_valid = false;
    changed();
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

  // A file the app may not read (EACCES) is no more damaged than one a failing disk will not
  // give: it is the user's history all the same, so nothing is written over it.
  std::string bytes;
  struct stat info {};
  switch (read_bytes(files, path.c_str(), bytes, info)) {
    case Bytes::Unreadable:
      return unknown();
    case Bytes::NotRegular:
      cached = false;
      return;
    case Bytes::TooLarge:
      identity = FileIdentity::of(info);
      found = Found::Unusable;
      set_aside_before_write = true;
      // A file that grew while it was read is looked at again at the next opening.
      cached = static_cast<std::size_t>(info.st_size) > kMaxFileSize;
      return;
    case Bytes::Read:
      break;
  }
  identity = FileIdentity::of(info);
  document = ini::Document::parse(bytes);
  found = Found::Read;
  set_aside_before_write = !is_clean(document);
  // A file that changed while we read it is read again at the next opening.
  if (bytes.size() != static_cast<std::size_t>(info.st_size)) cached = false;
}

const ini::Document& SaveStorage::State::view() {
  if (held.empty()) return document;
  if (!overlay_valid) {
    overlay = document;
    for (const SaveAction& action : held) apply(action, overlay);
    overlay_valid = true;
  }
  return overlay;
}

WriteResult SaveStorage::State::fail(SaveProblem why) {
  if (why == SaveProblem::Busy && problem != SaveProblem::Busy) busy_frames = 0;
  problem = why;
  return WriteResult::Failed;
}

// Runs the held actions on the file as it is now, inside the lock, in one atomic write.
WriteResult SaveStorage::State::flush() {
  if (held.empty()) return WriteResult::Ok;
  switch (lock.try_take(true)) {
    case LockTry::Held:
      break;
    case LockTry::Busy:
      return fail(SaveProblem::Busy);
    case LockTry::NoFolder:
      return fail(SaveProblem::NoFolder);
    case LockTry::Failed:
      return fail(problem_of(errno));
  }
  struct Release {
    FolderLock& lock;
    ~Release() { lock.release(); }
  } release{lock};

  // Under the lock the file is what another copy left it: read it again if it changed.
  refresh();
  if (found == Found::Unknown) return fail(SaveProblem::Unreadable);
  if (!temps_swept) {
    writer.sweep_temps();
    temps_swept = true;
  }
  // What could not be read is kept in the set-aside copy; the new file holds only what reads
  // back, so that the same damage is not set aside again at every launch.
  const KeepOld keep = set_aside_before_write ? KeepOld::Yes : KeepOld::No;
  if (set_aside_before_write) drop_unreadable_values(document);
  for (const SaveAction& action : held) apply(action, document);
  overlay_valid = false;
  changed();

  ino_t inode = 0;
  switch (writer.replace(document.serialised_pieces(), keep, inode)) {
    case Replaced::No: {
      const SaveProblem why = problem_of(errno);
      forget();
      return fail(why);
    }
    case Replaced::NotSynced: {
      // The actions are in the file now, so they are not run again; but the file may not
      // outlast a crash, and nothing is called saved until a later write is.
      const SaveProblem why = problem_of(errno);
      held.clear();
      forget();
      return fail(why);
    }
    case Replaced::Yes:
      break;
  }
  found = Found::Read;
  set_aside_before_write = false;
  // The rename itself moves the change time, so the identity is taken after it; the lock keeps
  // anyone else from replacing the file in between.
  struct stat installed {};
  cached = files.stat(path.c_str(), &installed) == 0 && installed.st_ino == inode;
  identity = FileIdentity::of(installed);
  clear_held();
  return WriteResult::Ok;
}

SaveStorage::SaveStorage(std::filesystem::path directory, const Clock& clock)
    : state_(std::make_unique<State>(std::move(directory), clock, nullptr)) {}

SaveStorage::SaveStorage(std::filesystem::path directory, const Clock& clock, FileSystem& files)
    : state_(std::make_unique<State>(std::move(directory), clock, &files)) {}

SaveStorage::~SaveStorage() = default;

SaveFile SaveStorage::open() {
  // Without the lock (no folder yet, or another copy holding it) the action still reads; its
  // write then tries for the lock itself, and is held while it cannot have it.
  const bool locked = state_->lock.try_take(false) == LockTry::Held;
  state_->refresh();
  SaveFile file(*state_, locked ? SaveFile::Lock::Held : SaveFile::Lock::None);
  file.blind_ = state_->found == Found::Unknown;
  return file;
}

SaveFile SaveStorage::read() {
  state_->refresh();
  SaveFile file(*state_, SaveFile::Lock::None);
  file.blind_ = state_->found == Found::Unknown;
  return file;
}

WriteResult SaveStorage::perform(SaveAction action) {
  state_->held.push_back(std::move(action));
  state_->held_changed();
  return state_->flush();
}

void SaveStorage::retry() {
  State& state = *state_;
  if (state.held.empty() || state.problem != SaveProblem::Busy) return;
  ++state.busy_frames;
  (void)state.flush();
}

std::optional<SaveProblem> SaveStorage::last_try() {
  State& state = *state_;
  const auto give_up = std::chrono::steady_clock::now() + kQuitPatience;
  while (state.flush() == WriteResult::Failed) {
    if (state.problem != SaveProblem::Busy || std::chrono::steady_clock::now() >= give_up) break;
    std::this_thread::sleep_for(kQuitPoll);
  }
  if (state.held.empty()) return std::nullopt;
  return state.problem;
}

WriteResult SaveStorage::remove() {
  State& state = *state_;
  state.forget();
  // What earlier actions could not save belongs to the progress that is being deleted.
  state.clear_held();
  state.changed();
  const bool locked = state.lock.try_take(false) == LockTry::Held;
  const auto result = [&state, locked](WriteResult value) {
    if (locked) state.lock.release();
    return value;
  };
  if (state.files.unlink(state.path.c_str()) != 0 && errno != ENOENT) {
    return result(WriteResult::Failed);
  }
  // Everything means everything: set-aside damaged copies and stale temporaries go too.
  if (!state.writer.remove_set_aside_copies()) return result(WriteResult::Failed);
  if (locked) state.writer.sweep_temps();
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
  return state_->held.empty() && !state_->problem.has_value() && state_->files.settled();
}

bool SaveStorage::saving() const {
  if (all_saved()) return false;
  const State& state = *state_;
  if (!state.problem) return state.held.empty();
  return state.problem == SaveProblem::Busy && state.busy_frames < kBusyPatience;
}

std::optional<SaveProblem> SaveStorage::take_failure_notice() {
  State& state = *state_;
  if (!state.problem || state.problem_told) return std::nullopt;
  if (state.problem == SaveProblem::Busy && state.busy_frames < kBusyPatience) return std::nullopt;
  state.problem_told = true;
  return state.problem;
}

std::optional<std::string> SaveStorage::backup_text() {
  std::string bytes;
  struct stat info {};
  if (read_bytes(state_->files, state_->path.c_str(), bytes, info) != Bytes::Read) {
    return std::nullopt;
  }
  return bytes;
}

WriteResult SaveStorage::restore(std::string_view bytes) {
  State& state = *state_;
  if (!std::holds_alternative<BackupSummary>(inspect_backup(bytes))) return WriteResult::Failed;
  if (state.lock.try_take(true) != LockTry::Held) return WriteResult::Failed;
  struct Release {
    FolderLock& lock;
    ~Release() { lock.release(); }
  } release{state.lock};
  state.refresh();
  if (state.found == Found::Unknown) return WriteResult::Failed;
  // The history being replaced is kept, whatever it holds.
  const KeepOld keep = state.found == Found::Nothing ? KeepOld::No : KeepOld::Yes;
  ino_t inode = 0;
  const Replaced replaced = state.writer.replace(bytes, keep, inode);
  state.forget();
  if (replaced == Replaced::No) return WriteResult::Failed;
  // What this run still held belongs to the history that was replaced.
  state.clear_held();
  state.changed();
  return replaced == Replaced::Yes ? WriteResult::Ok : WriteResult::Failed;
}

const std::filesystem::path& SaveStorage::path() const {
  return state_->path;
}

SaveFile::SaveFile(SaveStorage::State& state, Lock lock) : state_(&state), lock_(lock) {}

SaveFile::SaveFile(SaveFile&& other) noexcept
    : state_(std::exchange(other.state_, nullptr)),
      lock_(std::exchange(other.lock_, Lock::None)),
      dirty_(std::exchange(other.dirty_, false)),
      blind_(other.blind_) {}

SaveFile::~SaveFile() {
  if (state_ != nullptr) (void)close();
}

const ini::Document& SaveFile::view() const {
  return state_->view();
}

ProgressCode SaveFile::progress() const {
  return save_keys::progress(view());
}

void SaveFile::set_progress(ProgressCode code) {
  put(kSave, kProgress, std::to_string(code.value()));
}

int SaveFile::total() const {
  return save_keys::total(view());
}

void SaveFile::set_total(int reps) {
  put(kSave, kTotal, std::to_string(reps));
}

int SaveFile::day() const {
  return save_keys::day(view());
}

void SaveFile::set_day(int days) {
  put(kSave, kDay, std::to_string(days));
}

int SaveFile::first_time() const {
  return save_keys::first_time(view());
}

void SaveFile::set_first_time(int value) {
  put(kSave, kFirstTime, std::to_string(value));
}

DateTime SaveFile::next_workout() const {
  return save_keys::next_workout(view(), state_->clock);
}

void SaveFile::set_next_workout(DateTime when) {
  // A value that could not be read back is not stored; the app only makes finite ones.
  if (!std::isfinite(when.days)) return;
  put(kSave, kNextWorkout, format_double(when.days));
}

std::string SaveFile::date(int index) const {
  return save_keys::date(view(), index);
}

void SaveFile::set_date(int index, std::string_view text) {
  put(kDates, std::to_string(index), text);
}

int SaveFile::daily_total(int index) const {
  return save_keys::daily_total(view(), index);
}

void SaveFile::set_daily_total(int index, int reps) {
  put(kDailyTotals, std::to_string(index), std::to_string(reps));
}

// This opening's writes are one action, the newest held one, until close() runs it.
void SaveFile::put(std::string_view section, std::string_view key, std::string_view value) {
  std::vector<SaveAction>& held = state_->held;
  if (dirty_ && !held.empty() && std::holds_alternative<AssignValues>(held.back())) {
    if (!std::get<AssignValues>(held.back()).values.set(section, key, value)) return;
  } else {
    AssignValues action;
    if (!action.values.set(section, key, value)) return;
    held.emplace_back(std::move(action));
  }
  dirty_ = true;
  state_->held_changed();
}

WriteResult SaveFile::close() {
  if (state_ == nullptr) return WriteResult::Ok;
  WriteResult result = WriteResult::Ok;
  if (dirty_ && blind_) {
    // This opening's action is the newest held one (see put).
    std::vector<SaveAction>& held = state_->held;
    if (!held.empty() && std::holds_alternative<AssignValues>(held.back())) held.pop_back();
    state_->held_changed();
    result = state_->fail(SaveProblem::Unreadable);
  } else if (dirty_) {
    result = state_->flush();
  }
  dirty_ = false;
  if (std::exchange(lock_, Lock::None) == Lock::Held) state_->lock.release();
  return result;
}

}  // namespace dravelle
