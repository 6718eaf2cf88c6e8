// The save file "savedata.ini": the user's whole history. Its keys and the actions that write
// them are in save_keys.hpp; the lock in folder_lock.hpp; the crash-safe write in
// atomic_write.hpp.
//
// A screen reads the file without the lock and writes it by actions:
//
//   context.globals.total = storage.read().total();
//   storage.perform(AddReps{reps});
//
// An action runs on the file at once, inside the folder's lock and one atomic write, when the
// lock is free; when another copy of the app holds it, or the write fails, the action is held,
// and retried (at the next frames for a busy lock, at the next action otherwise, and at quit)
// on the file as it is then. Reads see the held actions as if they were saved.
//
// A generic opening reads and writes keys by name (tests and tools):
//
//   SaveFile file = storage.open();
//   file.set_total(file.total() + reps);
//   (void)file.close();
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.hpp"
#include "core/progress_code.hpp"
#include "storage/ini_document.hpp"
#include "storage/save_keys.hpp"

namespace dravelle {

class Clock;
class FileSystem;
class SaveFile;
class SaveView;

/// How a close or a delete went. A failure leaves the old file intact.
enum class WriteResult { Ok, Failed };

/// Why a save failed, in the words the user is told.
enum class SaveProblem {
  DiskFull,        ///< no space left, or over quota
  ReadOnly,        ///< a read-only disk
  NotAllowed,      ///< no permission to write in the data folder
  NoFolder,        ///< there is no data folder to save in
  Unreadable,      ///< the saved file could not be read, so it is not written over
  Busy,            ///< another copy of the app holds the file's lock
  NoLastingStore,  ///< the storage has nowhere durable to keep the file (a browser's IndexedDB)
  Other,           ///< any other error of the disk
};

/// Every section and key of the file as stored text, for the headless driver.
using SaveSnapshot = std::map<std::string, std::map<std::string, std::string>>;

/// The save file of one data directory. Keeps the parsed file so that reading an unchanged file
/// costs one stat. Every write runs inside an advisory lock on the folder, so that two copies of
/// the app on one folder take turns and never lose each other's writes; no call waits for it.
class SaveStorage {
 public:
  /// The file "savedata.ini" in `directory`; `clock` gives the default of "Nextworkout".
  SaveStorage(std::filesystem::path directory, const Clock& clock);
  /// As above, with the file calls going through `files` (tests inject faults there).
  SaveStorage(std::filesystem::path directory, const Clock& clock, FileSystem& files);
  ~SaveStorage();
  SaveStorage(const SaveStorage&) = delete;
  SaveStorage& operator=(const SaveStorage&) = delete;

  /// From now on, writes and their fsync run on a thread of their own, so that the frame loop
  /// never waits for the disk: perform() starts the write and returns, saving() is true until
  /// it has ended, and retry(), once a frame, takes in how it went (all_saved(), problem()).
  /// Reads meanwhile see the actions on their way. Without it (the browser, the headless
  /// driver, tests) every write runs at once on the caller's thread.
  void write_in_background();

  /// Opens the file for one generic action, holding the lock when it is free; an absent or
  /// unreadable file reads as all defaults.
  [[nodiscard]] SaveFile open();
  /// Looks at the file, without the lock: what every screen reads. The view has no writes.
  [[nodiscard]] SaveView read();
  /// Runs `action` on the file; Failed when it is held to be tried again (problem() says why).
  WriteResult perform(SaveAction action);
  /// Called once a frame: takes in a write that ended in the background, and while another copy
  /// holds the lock, tries the held actions again. Costs nothing when nothing is held.
  void retry();
  /// Whether retry() has work: an action held while another copy holds the lock, or a write on
  /// its way to the disk.
  [[nodiscard]] bool retrying() const;
  /// At quit: one more try for the held actions, whatever kept them; the problem that still
  /// keeps them, or nothing when all is saved.
  [[nodiscard]] std::optional<SaveProblem> last_try();
  /// At quit, after last_try() left actions unsaved: keeps them crash-safe in a pending file of
  /// this copy's own beside the save file, which the next write of any copy, under the lock,
  /// runs on the file; true when they are kept (or there were none).
  [[nodiscard]] bool keep_pending();
  /// At launch: runs the actions that copies left pending on the file, when the lock is free.
  void apply_pending();
  /// Deletes the file; a missing file is no error.
  WriteResult remove();
  /// The file's contents as text, or nothing when there is no readable file.
  [[nodiscard]] std::optional<SaveSnapshot> snapshot();
  /// A number that changes whenever what snapshot() gives may have changed; it looks at the
  /// disk as an opening does, so that a caller can keep what it made of a snapshot until then.
  [[nodiscard]] std::uint64_t version();

  /// Why the last save failed, until one succeeds; else why the file system is failing to make
  /// what it wrote durable.
  [[nodiscard]] std::optional<SaveProblem> problem() const;
  /// Whether everything the actions wrote is lasting: false while an action is held, after a
  /// write whose lasting is unsure, and while the file system has not settled its writes.
  [[nodiscard]] bool all_saved() const;
  /// Whether what is not yet lasting is still on its way, with nothing to tell: the file system
  /// settling its writes, or another copy holding the lock for less than about two seconds.
  [[nodiscard]] bool saving() const;
  /// Once per run of failed saves, the problem to tell the user; nothing when all is saved, the
  /// user has been told, or the lock has been busy for less than about two seconds.
  [[nodiscard]] std::optional<SaveProblem> take_failure_notice();
  /// Once per run of failures, the problem to tell when writes that returned fail to become
  /// durable afterwards (a store that commits later, the browser's); nothing otherwise.
  [[nodiscard]] std::optional<SaveProblem> take_settle_notice();

  /// Once after the data folder, gone while the app ran, was made again for a write: true, so
  /// that the user is told, once, why the history starts again.
  [[nodiscard]] bool take_folder_notice();

  /// The save file's bytes as stored, for a backup; nothing when there is no readable file.
  [[nodiscard]] std::optional<std::string> backup_text();
  /// Replaces the history with `bytes`, which inspect_backup accepted, after keeping the current
  /// file as a replaced history ("savedata.ini.replaced-seq..."), which no damaged copy ever
  /// pushes out; Failed (nothing changed) otherwise.
  WriteResult restore(std::string_view bytes);

  /// Path of "savedata.ini".
  [[nodiscard]] const std::filesystem::path& path() const;

  struct State;

 private:
  friend class SaveFile;
  friend class SaveView;
  std::unique_ptr<State> state_;
};

/// A look at the save file, as it is with the held actions run on it. Reads give the key's
/// default when it is absent or holds no usable number.
class SaveView {
 public:
  /// "save1"/"Progress", default 111. May be outside the 72 valid codes in a changed file.
  [[nodiscard]] ProgressCode progress() const;
  /// "save1"/"Total": reps done in all finished sets, default 0.
  [[nodiscard]] int total() const;
  /// "save1"/"Day": completed training days, default 0.
  [[nodiscard]] int day() const;
  /// "save1"/"Firsttime": 1 until the fitness test has been answered, default 1.
  [[nodiscard]] int first_time() const;
  /// "save1"/"Nextworkout": the next training day, default the current date-time.
  [[nodiscard]] DateTime next_workout() const;
  /// "Date"/index: the date text of a training day, default "None".
  [[nodiscard]] std::string date(int index) const;
  /// "Dailytotal"/index: the reps of a training day, default 0.
  [[nodiscard]] int daily_total(int index) const;

 protected:
  friend class SaveStorage;
  explicit SaveView(SaveStorage::State& state) : state_(&state) {}
  [[nodiscard]] const ini::Document& view() const;
  SaveStorage::State* state_;
};

/// One opening of the save file: its reads, and writes that last once close() has succeeded.
class SaveFile : public SaveView {
 public:
  SaveFile(SaveFile&& other) noexcept;
  SaveFile& operator=(SaveFile&&) = delete;
  /// Closes the file if close() was not called; a failure is logged nowhere, as with close().
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  /// Each writes the key that the read of the same name reads.
  void set_progress(ProgressCode code);
  void set_total(int reps);
  void set_day(int days);
  void set_first_time(int value);
  void set_next_workout(DateTime when);
  void set_date(int index, std::string_view text);
  void set_daily_total(int index, int reps);

  /// Makes the writes lasting (crash-safe: temp file, fsync, rename, directory fsync) and lets
  /// another copy of the app at the file again. Without writes it touches nothing. When the
  /// write fails, its values are held as one action and go into the next write that succeeds.
  [[nodiscard]] WriteResult close();

 private:
  friend class SaveStorage;
  /// Whether this opening holds the folder's advisory lock.
  enum class Lock { None, Held };
  SaveFile(SaveStorage::State& state, Lock lock);
  void put(std::string_view section, std::string_view key, std::string_view value);
  Lock lock_;
  bool dirty_ = false;
  // The file could not be looked at when this opening read it: values worked out from what it
  // read are not the user's, and are never written.
  bool blind_ = false;
};

}  // namespace dravelle
