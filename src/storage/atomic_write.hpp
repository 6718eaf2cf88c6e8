// Crash-safe replacement of the save file: a temp file of its own, fsync, rename, directory
// fsync; and the set-aside copies that keep a file's old bytes under a second name before it is
// replaced. Every call that writes is made with the folder's lock held.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dravelle {

class Clock;
class FileSystem;

/// Whether a replacement first keeps the old file, and as what.
enum class KeepOld {
  No,
  Yes,       ///< as a set-aside copy of a damaged file; the five newest are kept
  Replaced,  ///< as a history that a restore replaced: a name of its own, never pruned
};

/// How far a replacement got.
enum class Replaced {
  No,         ///< the old file is in place; errno says why
  NotSynced,  ///< the new file is in place but may not outlast a crash; errno says why
  Yes,        ///< the new file is in place and lasting
};

/// The writer of one file, "savedata.ini" in its folder.
class AtomicWriter {
 public:
  AtomicWriter(FileSystem& files, std::filesystem::path path, const Clock& clock);

  /// Makes `bytes` the file's whole content, leaving no temp file. `inode` is that of the new
  /// file, to tell it from one someone put there after.
  [[nodiscard]] Replaced replace(std::string_view bytes, KeepOld keep_old, ino_t& inode);
  /// The same, the content given as the pieces that make it up, in order.
  [[nodiscard]] Replaced replace(std::span<const std::string_view> pieces, KeepOld keep_old,
                                 ino_t& inode);
  /// Makes `bytes` the whole content of `name`, a file of its own in the folder, crash-safe as
  /// replace() is; the temp file is one of the save file's.
  [[nodiscard]] Replaced place(std::string_view bytes, const std::string& name, ino_t& inode);
  /// The pending files of copies that quit with actions unsaved ("savedata.ini.pending-..."),
  /// regular files only, oldest first.
  [[nodiscard]] std::vector<std::string> pending_files();
  /// The name for this copy's pending file, in the folder.
  [[nodiscard]] std::string pending_name();
  /// Removes temp files that a copy of the app left when it died mid-write (the lock held).
  void sweep_temps();
  /// Deletes the set-aside copies, the replaced histories and the pending files, as Reset
  /// Everything does; false when one could not go.
  [[nodiscard]] bool remove_set_aside_copies();
  /// Syncs the folder, so that a rename or a second name outlasts a power cut.
  [[nodiscard]] bool sync_directory();

 private:
  [[nodiscard]] Replaced install(std::span<const std::string_view> pieces,
                                 const std::filesystem::path& target, KeepOld keep_old,
                                 ino_t& inode);
  int create_temp(std::string& name);
  bool write_all(int fd, std::string_view bytes);
  bool set_aside(std::string_view suffix);
  [[nodiscard]] std::uint64_t next_sequence(std::string_view suffix);
  void remove_oldest_set_aside_copies();
  std::vector<std::string> own_copies(std::string_view suffix);
  std::vector<std::string> own_regular_files(std::string_view prefix);
  [[nodiscard]] bool is_regular_file(const std::string& name);

  FileSystem& files_;
  std::filesystem::path directory_;
  std::filesystem::path path_;
  std::string temp_path_;
  const Clock& clock_;
  unsigned temp_serial_ = 0;
};

}  // namespace dravelle
