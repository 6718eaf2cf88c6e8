// The save file's folder in the browser: the in-memory files, with every file that is put
// in place by a rename or a link copied into the page's storage before the call returns. The page
// writes localStorage at once and IndexedDB in a transaction that commits a little later; only
// that commit outlasts a killed browser, so the folder is settled only once it is done, and a
// commit that fails is a save that failed. A full or refused store fails the call as a full disk
// would.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontends/web/memory_files.hpp"

namespace dravelle::web {

/// The folder's files as kept in the page's storage, by name.
class BrowserFiles final : public MemoryFiles {
 public:
  /// Keeps the files of `directory` (one level, no subfolders) under keys "`prefix`NAME".
  BrowserFiles(std::string directory, std::string prefix);

  /// Writes every stored file into the in-memory folder; call once before the app starts. The
  /// names it could not read are returned for the log.
  std::vector<std::string> restore();

  int rename(const char* from, const char* to) override;
  int link(const char* from, const char* to) override;
  int unlink(const char* path) override;
  /// False from a write until the page's durable copy of it has committed.
  bool settled() override;
  /// Why the durable copy is failing to commit (it is tried again), or 0.
  int settle_error() override;

 private:
  // A stored file moved to a second key because the store had no room for a copy: the file it
  // stood for is about to be replaced by a rename to `from_key`.
  struct Moved {
    std::string from_key;
    std::string to_key;
    std::string to_path;
  };

  // The storage key of `path`, or empty when the path lies outside the folder.
  [[nodiscard]] std::string key_of(const char* path) const;
  // Copies the file at `path` to `key`; false with errno set when it cannot be read or stored.
  bool store(const char* path, const std::string& key);
  // Moves the stored copy of `from` to `key` when the store cannot hold a second one; false with
  // errno set when it cannot.
  bool move_stored(const char* from, const std::string& key, const char* to);
  // After a move, the new file did not fit beside the moved copy: the moved copy gives way to a
  // note, or when even that is not enough, everything goes back as it was.
  bool make_room(const char* from, const std::string& key);

  std::string directory_;
  std::string prefix_;
  std::optional<Moved> moved_;
};

}  // namespace dravelle::web
