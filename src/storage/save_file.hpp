// The save file "savedata.ini": the user's whole history. This header is the only place that
// spells its sections, keys and defaults.
//
// Every access follows the open-access-close pattern: a screen opens the file, reads and writes
// the keys of one action, and closes it inside one event handler:
//
//   SaveFile file = storage.open();
//   const int total = file.total();
//   file.set_total(total + reps);
//   (void)file.close();
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.hpp"
#include "core/progress_code.hpp"
#include "storage/ini_document.hpp"

namespace dravelle {

class Clock;
class FileSystem;
class SaveFile;

/// How a close or a delete went. A failure leaves the old file intact.
enum class WriteResult { Ok, Failed };

/// Why a save failed, in the words the user is told.
enum class SaveProblem {
  DiskFull,              ///< no space left, or over quota
  ReadOnly,              ///< a read-only disk
  NotAllowed,            ///< no permission to write in the data folder
  NoFolder,              ///< there is no data folder to save in
  Unreadable,            ///< the saved file could not be read, so it is not written over
  Busy,                  ///< another copy of the app kept the file too long
  ChangedByAnotherCopy,  ///< another copy changed the file during the action: not retried
  Other,                 ///< any other error of the disk
};

/// Every section and key of the file as stored text, for the headless driver.
using SaveSnapshot = std::map<std::string, std::map<std::string, std::string>>;

/// The save file of one data directory. Keeps the parsed file so that opening an unchanged file
/// costs one stat. Each opening holds an advisory lock on the folder until it is closed, so that
/// two copies of the app on one folder take turns and never lose each other's writes.
class SaveStorage {
 public:
  /// The file "savedata.ini" in `directory`; `clock` gives the default of "Nextworkout".
  SaveStorage(std::filesystem::path directory, const Clock& clock);
  /// As above, with the file calls going through `files` (tests inject faults there).
  SaveStorage(std::filesystem::path directory, const Clock& clock, FileSystem& files);
  ~SaveStorage();
  SaveStorage(const SaveStorage&) = delete;
  SaveStorage& operator=(const SaveStorage&) = delete;

  /// Opens the file for one action; an absent or unreadable file reads as all defaults.
  [[nodiscard]] SaveFile open();
  /// Opens the file to look at it only, without the lock: a screen that reads it every frame
  /// never waits for another copy of the app.
  [[nodiscard]] SaveFile read();
  /// Deletes the file; a missing file is no error.
  WriteResult remove();
  /// The file's contents as text, or nothing when there is no readable file.
  [[nodiscard]] std::optional<SaveSnapshot> snapshot();
  /// A number that changes whenever what snapshot() gives may have changed; it looks at the
  /// disk as an opening does, so that a caller can keep what it made of a snapshot until then.
  [[nodiscard]] std::uint64_t version();

  /// Why the last save failed, until one succeeds.
  [[nodiscard]] std::optional<SaveProblem> problem() const;
  /// Whether everything the actions wrote is on disk: false from a failed save until a later
  /// one succeeds and takes the failed action's values with it.
  [[nodiscard]] bool all_saved() const;
  /// Once per run of failed saves, the message for the user: what went wrong and whether the
  /// app will try again; nothing when all is saved or the user has been told.
  [[nodiscard]] std::optional<std::string> take_failure_notice();

  /// Path of "savedata.ini".
  [[nodiscard]] const std::filesystem::path& path() const;

  struct State;

 private:
  friend class SaveFile;
  std::unique_ptr<State> state_;
};

/// One opening of the save file. Reads give the key's default when it is absent or holds no
/// usable number; writes last once close() has succeeded.
class SaveFile {
 public:
  SaveFile(SaveFile&& other) noexcept;
  SaveFile& operator=(SaveFile&&) = delete;
  /// Closes the file if close() was not called; a failure is logged nowhere, as with close().
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  /// "save1"/"Progress", default 111. May be outside the 72 valid codes in a changed file.
  [[nodiscard]] ProgressCode progress() const;
  void set_progress(ProgressCode code);

  /// "save1"/"Total": reps done in all finished sets, default 0.
  [[nodiscard]] int total() const;
  void set_total(int reps);

  /// "save1"/"Day": completed training days, default 0.
  [[nodiscard]] int day() const;
  void set_day(int days);

  /// "save1"/"Firsttime": 1 until the fitness test has been answered, default 1.
  [[nodiscard]] int first_time() const;
  void set_first_time(int value);

  /// "save1"/"Nextworkout": the next training day, default the current date-time.
  [[nodiscard]] DateTime next_workout() const;
  void set_next_workout(DateTime when);

  /// "Date"/index: the date text of a training day, default "None".
  [[nodiscard]] std::string date(int index) const;
  void set_date(int index, std::string_view text);

  /// "Dailytotal"/index: the reps of a training day, default 0.
  [[nodiscard]] int daily_total(int index) const;
  void set_daily_total(int index, int reps);

  /// Makes the writes lasting (crash-safe: temp file, fsync, rename, directory fsync) and lets
  /// another copy of the app at the file again. Without writes it touches nothing. When the
  /// write fails, its values are kept and go into the next write that succeeds.
  [[nodiscard]] WriteResult close();

 private:
  friend class SaveStorage;
  /// Whether this opening holds the folder's advisory lock.
  enum class Lock { None, Held };
  SaveFile(SaveStorage::State& state, Lock lock);
  void put(std::string_view section, std::string_view key, std::string_view value);
  SaveStorage::State* state_;
  Lock lock_;
  bool dirty_ = false;
  // This action's writes, kept should the write fail.
  ini::Document changes_;
};

/// The text of the default date: a history row with this date draws no date.
inline constexpr std::string_view kNoDate = "None";

}  // namespace dravelle
