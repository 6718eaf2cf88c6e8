#include "storage/save_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <iterator>
#include <mutex>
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
#include "storage/pending_actions.hpp"
#include "storage/save_keys.hpp"

namespace dravelle {
namespace {

using namespace save_keys;

constexpr std::string_view kFileName = "savedata.ini";
constexpr std::string_view kLockSuffix = ".lock";
// The pending files that a write has run on the file, until they are gone: a crash between the
// write and the pending file's removal must not run its actions twice.
constexpr std::string_view kApplied = "Applied";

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
    case ENODEV:
      return SaveProblem::NoLastingStore;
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

/// What the storage knows of the file on disk: the document as the file at `identity` holds it.
/// A write in the background works on a copy of its own, which then replaces this one.
struct DiskCache {
  bool cached = false;
  Found found = Found::Nothing;
  FileIdentity identity;
  ini::Document document;
  // The file on disk holds bytes the document lost; keep them before replacing it.
  bool set_aside_before_write = false;

  bool look(FileSystem& files, const std::filesystem::path& path);
  void load(FileSystem& files, const std::filesystem::path& path, const struct stat& seen);
  void unknown();
  void forget() { cached = false; }
};

/// How one write of the held actions went.
struct WriteOutcome {
  enum class Kind { Written, NotSynced, NotWritten } kind = Kind::Written;
  SaveProblem problem = SaveProblem::Other;  // unless Written
  bool changed = false;  // what reads give may have changed: the file was read anew or written
};

/// The one thread that writes in the background, one job at a time: the job runs there, and
/// the frame loop picks up its outcome at a later frame without waiting for it.
class BackgroundWriter {
 public:
  explicit BackgroundWriter(std::function<void()> job) : job_(std::move(job)) {
    thread_ = std::thread([this] { run(); });
  }
  ~BackgroundWriter() {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  void start() {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      running_ = true;
      done_ = false;
    }
    wake_.notify_all();
  }
  /// Whether the job started last has ended; its outcome is then the caller's to take.
  [[nodiscard]] bool done() {
    const std::lock_guard<std::mutex> hold(mutex_);
    return done_;
  }
  void wait() {
    std::unique_lock<std::mutex> hold(mutex_);
    wake_.wait(hold, [this] { return done_; });
  }

 private:
  void run() {
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
      wake_.wait(hold, [this] { return stop_ || running_; });
      if (!running_) return;
      hold.unlock();
      job_();
      hold.lock();
      running_ = false;
      done_ = true;
      wake_.notify_all();
    }
  }

  std::function<void()> job_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool running_ = false;
  bool done_ = false;
  bool stop_ = false;
  std::thread thread_;
};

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
  void forget() { disk.forget(); }
  WriteResult flush();
  WriteOutcome write_out(DiskCache& cache, const std::vector<SaveAction>& actions);
  std::vector<std::string> take_pending(ini::Document& document);
  WriteResult settle(const WriteOutcome& outcome);
  WriteResult flush_now();
  void collect();
  void drain();
  WriteResult fail(SaveProblem why);
  [[nodiscard]] const ini::Document& view();
  [[nodiscard]] bool in_flight() const { return background && job_running; }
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
  // The lock, the writer and `temps_swept` belong to the background thread while a job runs
  // there; the frame loop waits for the job (drain) before it uses them itself.
  FolderLock lock;
  AtomicWriter writer;
  bool temps_swept = false;

  DiskCache disk;

  // The actions not yet saved, oldest first: those being written now, then those held for the
  // next write; and what reads see: the file with both run on it.
  std::vector<SaveAction> writing;
  std::vector<SaveAction> held;
  ini::Document overlay;
  bool overlay_valid = false;

  // Why the last write failed, until one succeeds; whether the user has been told; and for how
  // many frames the lock has been found busy.
  std::optional<SaveProblem> problem;
  bool problem_told = false;
  int busy_frames = 0;
  // Whether the user has been told that the file system fails to settle what it wrote.
  bool settle_told = false;
  // The errno of the file system's failure to settle its writes, 0 when there is none.
  [[nodiscard]] int settle_error() const { return files.settled() ? 0 : files.settle_error(); }

  // Moves on whenever what reads give may have changed; unique across storages, so that a new
  // storage never repeats an old one's number.
  std::uint64_t version = 0;
  void changed() { version = next_version.fetch_add(1) + 1; }
  static inline std::atomic<std::uint64_t> next_version{0};

  // Writing in the background: the job's own copy of the cache and its outcome, handed over
  // through the writer's start and done.
  bool background = false;
  bool job_running = false;
  DiskCache job_cache;
  WriteOutcome job_outcome;
  // Last, so that its thread ends before anything it uses goes.
  std::unique_ptr<BackgroundWriter> thread;
};

// A failed look says nothing about the file: a write now could replace a good history with
// defaults, so none is made until a later opening sees the file again.
void DiskCache::unknown() {
  document = ini::Document();
  found = Found::Unknown;
  set_aside_before_write = false;
  identity = FileIdentity();
  cached = false;
}

// Brings the document in step with the disk; true when it was read or reset anew.
bool DiskCache::look(FileSystem& files, const std::filesystem::path& path) {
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
  load(files, path, seen);
  return true;
}

void DiskCache::load(FileSystem& files, const std::filesystem::path& path,
                     const struct stat& seen) {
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
  // A file that changed while we read it is read again at the next opening.
  if (bytes.size() != static_cast<std::size_t>(info.st_size)) cached = false;
  document = ini::Document::parse_owned(std::move(bytes));
  found = Found::Read;
  set_aside_before_write = !is_clean(document);
}

// While a write runs in the background, reads keep to what the storage had before it, with the
// actions on their way run on it: the file that the write is putting in place holds them
// already.
void SaveStorage::State::refresh() {
  if (in_flight()) return;
  if (disk.look(files, path)) {
    overlay_valid = false;
    changed();
  }
}

const ini::Document& SaveStorage::State::view() {
  if (held.empty() && writing.empty()) return disk.document;
  if (!overlay_valid) {
    overlay = disk.document;
    for (const SaveAction& action : writing) apply(action, overlay);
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

// Runs `actions` on the file as it is now, inside the lock, in one atomic write, with `cache`
// as what is known of the file. Touches nothing of the frame loop's, so that it can run on the
// background thread.
WriteOutcome SaveStorage::State::write_out(DiskCache& cache,
                                           const std::vector<SaveAction>& actions) {
  const auto not_written = [](SaveProblem why, bool changed) {
    return WriteOutcome{WriteOutcome::Kind::NotWritten, why, changed};
  };
  switch (lock.try_take(true)) {
    case LockTry::Held:
      break;
    case LockTry::Busy:
      return not_written(SaveProblem::Busy, false);
    case LockTry::NoFolder:
      return not_written(SaveProblem::NoFolder, false);
    case LockTry::Failed:
      return not_written(problem_of(errno), false);
  }
  struct Release {
    FolderLock& lock;
    ~Release() { lock.release(); }
  } release{lock};

  // Under the lock the file is what another copy left it: read it again if it changed.
  const bool looked = cache.look(files, path);
  if (cache.found == Found::Unknown) return not_written(SaveProblem::Unreadable, looked);
  if (!temps_swept) {
    writer.sweep_temps();
    temps_swept = true;
  }
  // What could not be read is kept in the set-aside copy; the new file holds only what reads
  // back, so that the same damage is not set aside again at every launch.
  const KeepOld keep = cache.set_aside_before_write ? KeepOld::Yes : KeepOld::No;
  if (cache.set_aside_before_write) drop_unreadable_values(cache.document);
  const std::vector<std::string> pending = take_pending(cache.document);
  // Pending files that are none of the app's (damaged, forged) leave the file as it is.
  if (actions.empty() && pending.empty()) {
    cache.forget();
    return WriteOutcome{WriteOutcome::Kind::NotWritten, SaveProblem::Other, true};
  }
  for (const SaveAction& action : actions) apply(action, cache.document);

  ino_t inode = 0;
  switch (writer.replace(cache.document.serialised_pieces(), keep, inode)) {
    case Replaced::No: {
      const SaveProblem why = problem_of(errno);
      cache.forget();
      return not_written(why, true);
    }
    case Replaced::NotSynced: {
      // The actions are in the file now, so they are not run again; but the file may not
      // outlast a crash, and nothing is called saved until a later write is.
      const SaveProblem why = problem_of(errno);
      cache.forget();
      return WriteOutcome{WriteOutcome::Kind::NotSynced, why, true};
    }
    case Replaced::Yes:
      break;
  }
  // The file holds their actions now, and says so until they are gone.
  bool removed = false;
  for (const std::string& name : pending) {
    removed = files.unlink((directory / name).c_str()) == 0 || removed;
  }
  if (removed) (void)writer.sync_directory();
  cache.found = Found::Read;
  cache.set_aside_before_write = false;
  // The rename itself moves the change time, so the identity is taken after it; the lock keeps
  // anyone else from replacing the file in between.
  struct stat installed {};
  cache.cached = files.stat(path.c_str(), &installed) == 0 && installed.st_ino == inode;
  cache.identity = FileIdentity::of(installed);
  return WriteOutcome{WriteOutcome::Kind::Written, SaveProblem::Other, true};
}

// Runs the actions of every pending file on `document`, oldest first, before this write's own,
// and marks each in it; a file that the document marks already had its actions run. Gives the
// files to remove once the write is lasting; a marker whose file is gone goes.
std::vector<std::string> SaveStorage::State::take_pending(ini::Document& document) {
  const std::vector<std::string> names = writer.pending_files();
  std::vector<std::string> taken;
  for (const std::string& name : names) {
    if (document.find(kApplied, name) != nullptr) {
      taken.push_back(name);
      continue;
    }
    std::string bytes;
    struct stat info {};
    if (read_bytes(files, (directory / name).c_str(), bytes, info) != Bytes::Read) continue;
    const auto actions = parse_pending(bytes);
    if (!actions || !document.set(kApplied, name, "1")) continue;
    for (const SaveAction& action : *actions) apply(action, document);
    taken.push_back(name);
  }
  const auto stale = [&names](const std::string& section, const std::string& key,
                              const std::string&) {
    return section == kApplied && std::find(names.begin(), names.end(), key) == names.end();
  };
  bool any_stale = false;
  document.for_each(
      [&](const std::string& section, const std::string& key, const std::string& value) {
        any_stale = any_stale || stale(section, key, value);
      });
  if (any_stale) document.erase_if(stale);
  return taken;
}

// Takes in how the write of `writing` went.
WriteResult SaveStorage::State::settle(const WriteOutcome& outcome) {
  if (outcome.changed) {
    overlay_valid = false;
    changed();
  }
  switch (outcome.kind) {
    case WriteOutcome::Kind::Written:
      writing.clear();
      overlay_valid = false;
      problem.reset();
      problem_told = false;
      busy_frames = 0;
      return held.empty() ? WriteResult::Ok : flush();
    case WriteOutcome::Kind::NotSynced:
      writing.clear();
      overlay_valid = false;
      return fail(outcome.problem);
    case WriteOutcome::Kind::NotWritten:
      // Still to be saved, before anything held since.
      held.insert(held.begin(), std::make_move_iterator(writing.begin()),
                  std::make_move_iterator(writing.end()));
      writing.clear();
      return fail(outcome.problem);
  }
  return WriteResult::Failed;
}

// Writes the held actions: at once, or in the background when the storage writes there, where
// it only starts the write; the frame that finds it done takes its outcome (collect). An opening
// that holds the lock (a generic one) writes at once, as the lock's holds are the frame loop's.
WriteResult SaveStorage::State::flush() {
  if (held.empty()) return WriteResult::Ok;
  if (!background || (!job_running && lock.held())) {
    writing = std::move(held);
    held.clear();
    return settle(write_out(disk, writing));
  }
  // One write at a time: what is held meanwhile goes into the next.
  if (job_running) return problem ? WriteResult::Failed : WriteResult::Ok;
  // What reads see while the write runs is the file as it is now, with the actions run on it.
  refresh();
  writing = std::move(held);
  held.clear();
  overlay_valid = false;
  job_cache = disk;
  job_running = true;
  thread->start();
  return problem ? WriteResult::Failed : WriteResult::Ok;
}

// Writes at once, after any write in the background: at quit, and for a generic opening.
WriteResult SaveStorage::State::flush_now() {
  drain();
  const bool was_background = std::exchange(background, false);
  const WriteResult result = flush();
  background = was_background;
  return result;
}

void SaveStorage::State::collect() {
  if (!job_running || !thread->done()) return;
  job_running = false;
  disk = std::move(job_cache);
  job_cache = DiskCache();
  (void)settle(job_outcome);
}

// Waits for the write in the background, so that the frame loop may use the lock and the
// writer itself.
void SaveStorage::State::drain() {
  while (job_running) {
    thread->wait();
    collect();
  }
}

SaveStorage::SaveStorage(std::filesystem::path directory, const Clock& clock)
    : state_(std::make_unique<State>(std::move(directory), clock, nullptr)) {}

SaveStorage::SaveStorage(std::filesystem::path directory, const Clock& clock, FileSystem& files)
    : state_(std::make_unique<State>(std::move(directory), clock, &files)) {}

SaveStorage::~SaveStorage() {
  if (state_->background) state_->drain();
}

void SaveStorage::write_in_background() {
  State& state = *state_;
  if (state.background) return;
  state.thread = std::make_unique<BackgroundWriter>(
      [&state] { state.job_outcome = state.write_out(state.job_cache, state.writing); });
  state.background = true;
}

SaveFile SaveStorage::open() {
  state_->drain();
  // Without the lock (no folder yet, or another copy holding it) the action still reads; its
  // write then tries for the lock itself, and is held while it cannot have it.
  const bool locked = state_->lock.try_take(false) == LockTry::Held;
  state_->refresh();
  SaveFile file(*state_, locked ? SaveFile::Lock::Held : SaveFile::Lock::None);
  file.blind_ = state_->disk.found == Found::Unknown;
  return file;
}

SaveView SaveStorage::read() {
  state_->refresh();
  return SaveView(*state_);
}

WriteResult SaveStorage::perform(SaveAction action) {
  state_->held.push_back(std::move(action));
  state_->held_changed();
  return state_->flush();
}

void SaveStorage::retry() {
  State& state = *state_;
  state.collect();
  const bool unsaved = !state.held.empty() || !state.writing.empty();
  if (state.background && unsaved && state.problem == SaveProblem::Busy) ++state.busy_frames;
  if (state.held.empty()) return;
  // In the background a write that ended leaves what was held meanwhile to go next.
  if (state.background && !state.problem) {
    (void)state.flush();
    return;
  }
  if (state.problem != SaveProblem::Busy) return;
  if (!state.background) ++state.busy_frames;
  (void)state.flush();
}

bool SaveStorage::retrying() const {
  const State& state = *state_;
  // A write on its way (on the writer thread, or a commit the file system has yet to make
  // durable) is looked at every frame, so that "stored" shows as soon as it is true.
  if (!state.writing.empty()) return true;
  if (!state.files.settled() && state.settle_error() == 0) return true;
  return !state.held.empty() && state.problem == SaveProblem::Busy;
}

std::optional<SaveProblem> SaveStorage::last_try() {
  State& state = *state_;
  // The last try waits for the disk, wherever the writes went before.
  const auto give_up = std::chrono::steady_clock::now() + kQuitPatience;
  while (state.flush_now() == WriteResult::Failed) {
    if (state.problem != SaveProblem::Busy || std::chrono::steady_clock::now() >= give_up) break;
    std::this_thread::sleep_for(kQuitPoll);
  }
  if (state.held.empty()) return std::nullopt;
  return state.problem;
}

bool SaveStorage::keep_pending() {
  State& state = *state_;
  state.drain();
  if (state.held.empty()) return true;
  const std::string text = pending_text(state.held);
  const std::string base = state.writer.pending_name();
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string name = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    struct stat info {};
    if (state.files.lstat((state.directory / name).c_str(), &info) == 0) continue;
    ino_t inode = 0;
    if (state.writer.place(text, name, inode) != Replaced::Yes) return false;
    state.clear_held();
    state.changed();
    return true;
  }
  return false;
}

void SaveStorage::apply_pending() {
  State& state = *state_;
  state.drain();
  if (state.writer.pending_files().empty()) return;
  // A lock that another copy holds, or a failing disk, leaves them for a later write.
  const WriteOutcome outcome = state.write_out(state.disk, {});
  if (outcome.changed) {
    state.overlay_valid = false;
    state.changed();
  }
}

WriteResult SaveStorage::remove() {
  State& state = *state_;
  state.drain();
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
  const DiskCache& disk = state_->disk;
  if (disk.found == Found::Nothing || disk.found == Found::Unknown) return std::nullopt;
  SaveSnapshot snapshot;
  disk.document.for_each([&snapshot](const std::string& section, const std::string& key,
                                     const std::string& value) { snapshot[section][key] = value; });
  return snapshot;
}

std::uint64_t SaveStorage::version() {
  state_->refresh();
  return state_->version;
}

std::optional<SaveProblem> SaveStorage::problem() const {
  if (state_->problem) return state_->problem;
  if (const int error = state_->settle_error(); error != 0) return problem_of(error);
  return std::nullopt;
}

bool SaveStorage::all_saved() const {
  const State& state = *state_;
  return state.held.empty() && state.writing.empty() && !state.problem.has_value() &&
         state.files.settled();
}

bool SaveStorage::saving() const {
  if (all_saved()) return false;
  const State& state = *state_;
  if (!state.writing.empty()) return true;
  if (!state.problem) return state.held.empty() && state.settle_error() == 0;
  return state.problem == SaveProblem::Busy && state.busy_frames < kBusyPatience;
}

std::optional<SaveProblem> SaveStorage::take_failure_notice() {
  State& state = *state_;
  if (!state.problem || state.problem_told) return std::nullopt;
  if (state.problem == SaveProblem::Busy && state.busy_frames < kBusyPatience) return std::nullopt;
  state.problem_told = true;
  return state.problem;
}

bool SaveStorage::take_folder_notice() {
  State& state = *state_;
  // The lock is the background thread's while a write runs there.
  if (state.in_flight()) return false;
  return state.lock.take_folder_remade();
}

std::optional<SaveProblem> SaveStorage::take_settle_notice() {
  State& state = *state_;
  const int error = state.settle_error();
  if (error == 0) state.settle_told = false;
  if (error == 0 || state.settle_told || state.problem) return std::nullopt;
  state.settle_told = true;
  return problem_of(error);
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
  state.drain();
  if (state.lock.try_take(true) != LockTry::Held) return WriteResult::Failed;
  struct Release {
    FolderLock& lock;
    ~Release() { lock.release(); }
  } release{state.lock};
  state.refresh();
  if (state.disk.found == Found::Unknown) return WriteResult::Failed;
  // The history being replaced is kept, whatever it holds, apart from the damaged copies.
  const KeepOld keep = state.disk.found == Found::Nothing ? KeepOld::No : KeepOld::Replaced;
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

SaveFile::SaveFile(SaveStorage::State& state, Lock lock) : SaveView(state), lock_(lock) {}

SaveFile::SaveFile(SaveFile&& other) noexcept
    : SaveView(other),
      lock_(std::exchange(other.lock_, Lock::None)),
      dirty_(std::exchange(other.dirty_, false)),
      blind_(other.blind_) {
  other.state_ = nullptr;
}

SaveFile::~SaveFile() {
  if (state_ != nullptr) (void)close();
}

const ini::Document& SaveView::view() const {
  return state_->view();
}

ProgressCode SaveView::progress() const {
  return save_keys::progress(view());
}

void SaveFile::set_progress(ProgressCode code) {
  put(kSave, kProgress, std::to_string(code.value()));
}

int SaveView::total() const {
  return save_keys::total(view());
}

void SaveFile::set_total(int reps) {
  put(kSave, kTotal, std::to_string(reps));
}

int SaveView::day() const {
  return save_keys::day(view());
}

void SaveFile::set_day(int days) {
  put(kSave, kDay, std::to_string(days));
}

int SaveView::first_time() const {
  return save_keys::first_time(view());
}

void SaveFile::set_first_time(int value) {
  put(kSave, kFirstTime, std::to_string(value));
}

DateTime SaveView::next_workout() const {
  return save_keys::next_workout(view(), state_->clock);
}

void SaveFile::set_next_workout(DateTime when) {
  // A value that could not be read back is not stored; the app only makes finite ones.
  if (!std::isfinite(when.days)) return;
  put(kSave, kNextWorkout, format_double(when.days));
}

std::string SaveView::date(int index) const {
  return save_keys::date(view(), index);
}

void SaveFile::set_date(int index, std::string_view text) {
  put(kDates, std::to_string(index), text);
}

int SaveView::daily_total(int index) const {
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
    result = state_->flush_now();
  }
  dirty_ = false;
  if (std::exchange(lock_, Lock::None) == Lock::Held) state_->lock.release();
  return result;
}

}  // namespace dravelle
