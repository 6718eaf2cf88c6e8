// The advisory lock that makes one action's read-modify-write whole against another copy of the
// app on the same folder. Taking it is a try that never waits: a frame must not stall behind a
// copy that is stuck (stopped, swapped out) while it holds the lock.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace dravelle {

class FileSystem;

/// What one try for the lock found.
enum class LockTry {
  Held,      ///< this storage holds it now
  Busy,      ///< another copy of the app holds it
  NoFolder,  ///< there is no data folder and none can be made
  Failed,    ///< the lock could not be opened; errno says why
};

/// The lock of one data folder, in "savedata.ini.lock" beside the file.
class FolderLock {
 public:
  FolderLock(FileSystem& files, std::filesystem::path directory, std::string lock_path);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  /// Takes the lock, or counts one more holder when this storage holds it already; makes the
  /// folder first when `create_directory` and it is missing. A lock file that was removed or
  /// replaced since it was opened (the folder deleted, say) excludes no one: the lock is taken
  /// again on the file that the name gives now, or not at all.
  [[nodiscard]] LockTry try_take(bool create_directory);
  /// Lets go of one hold; the last one releases the lock.
  void release();
  /// Whether this storage holds the lock.
  [[nodiscard]] bool held() const { return depth_ > 0; }
  /// Once after the folder, there before, was found gone and made again: true.
  [[nodiscard]] bool take_folder_remade() { return std::exchange(folder_remade_, false); }

 private:
  bool open_lock(bool create_directory, bool& no_folder);
  [[nodiscard]] bool still_named();
  void drop();

  FileSystem& files_;
  std::filesystem::path directory_;
  std::string lock_path_;
  int fd_ = -1;
  bool on_folder_ = false;  // the folder itself carries the lock
  int depth_ = 0;
  bool opened_before_ = false;
  bool folder_remade_ = false;
};

}  // namespace dravelle
