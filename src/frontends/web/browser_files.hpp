// The save file's folder in the browser: the in-memory files, with every file that is put
// in place by a rename or a link copied into the page's localStorage before the call returns.
// localStorage is written synchronously, so what the app counts as saved survives a reload
// straight after; a full or refused store fails the call as a full disk would.
#pragma once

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

 private:
  // The storage key of `path`, or empty when the path lies outside the folder.
  [[nodiscard]] std::string key_of(const char* path) const;
  // Copies the file at `path` to `key`; false with errno set when it cannot be read or stored.
  bool store(const char* path, const std::string& key);

  std::string directory_;
  std::string prefix_;
};

}  // namespace dravelle::web
