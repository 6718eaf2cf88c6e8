// What the storage tests read of the save file's folder, a double's bits, and in the browser
// build the storage on the page's in-memory files.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <utility>

#include "frontends/web/memory_files.hpp"
#include "storage/save_file.hpp"
#endif

namespace dravelle::test {

/// A double's bits, to compare two doubles exactly (-0 and 0 apart); libc++ 13 has no bit_cast.
[[nodiscard]] inline std::uint64_t bits_of(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

/// The bytes of each set-aside copy of a damaged save file in `dir` (regular files only),
/// oldest first.
[[nodiscard]] std::vector<std::string> set_aside_copies(const std::filesystem::path& dir);
/// The bytes of each history that a restore replaced in `dir`, oldest first.
[[nodiscard]] std::vector<std::string> replaced_histories(const std::filesystem::path& dir);
/// The names in `dir` that start with "savedata.ini.tmp": temp files of any copy of the app.
[[nodiscard]] std::vector<std::string> temp_files(const std::filesystem::path& dir);

#ifdef __EMSCRIPTEN__
struct MemoryFilesHolder {
  web::MemoryFiles memory_files;
};

/// In the browser build the save file runs on the in-memory files as the page mends them, so a
/// storage given no file system gets those instead of the bare POSIX calls.
class SaveStorage : private MemoryFilesHolder, public dravelle::SaveStorage {
 public:
  SaveStorage(std::filesystem::path directory, const Clock& clock)
      : dravelle::SaveStorage(std::move(directory), clock, memory_files) {}
  SaveStorage(std::filesystem::path directory, const Clock& clock, FileSystem& files)
      : dravelle::SaveStorage(std::move(directory), clock, files) {}
};
#endif

}  // namespace dravelle::test
