// Test helpers for the save file: a file system that counts its calls and can make one of them
// fail, the kit's temporary folder, fixed clock and file helpers, and in the browser build the
// storage on the page's in-memory files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/kit/files.hpp"
#include "tools/kit/fixed_clock.hpp"
#include "tools/kit/forwarding_file_system.hpp"

#ifdef __EMSCRIPTEN__
#include <utility>

#include "frontends/web/memory_files.hpp"
#include "storage/save_file.hpp"
#endif

namespace dravelle::test {

using kit::FileCall;
using kit::FixedClock;
using kit::read_file;
using kit::TempDir;
using kit::write_file;

/// A double's bits, to compare two doubles exactly (-0 and 0 apart); libc++ 13 has no bit_cast.
[[nodiscard]] inline std::uint64_t bits_of(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

/// The bytes of each set-aside copy of a damaged save file in `dir` (regular files only),
/// oldest first.
[[nodiscard]] std::vector<std::string> set_aside_copies(const std::filesystem::path& dir);
/// The names in `dir` that start with "savedata.ini.tmp": temp files of any copy of the app.
[[nodiscard]] std::vector<std::string> temp_files(const std::filesystem::path& dir);

/// The real file system, counting every call; the `fail_at`-th call of kind `fail_call`
/// (counted from 1) fails with `fail_errno`.
class CountingFileSystem final : public kit::ForwardingFileSystem {
 public:
  int open(const char* path, int flags, mode_t mode) override;
  ssize_t write(int fd, const void* data, std::size_t size) override;
  int rename(const char* from, const char* to) override;

  [[nodiscard]] int count(FileCall call) const { return counts_[static_cast<std::size_t>(call)]; }
  void reset() { counts_ = {}; }

  FileCall fail_call = FileCall::Open;
  int fail_at = 0;  ///< 0: nothing fails
  int fail_errno = 5;
  /// Most bytes one write() takes; and whether the first write is interrupted (EINTR).
  std::size_t write_chunk = static_cast<std::size_t>(-1);
  bool interrupt_first_write = false;
  /// While not empty, every open() of a file of this name fails with `fail_errno`.
  std::string fail_open_of;
  /// Runs just before each rename, with its two paths: another writer's moment to step in.
  std::function<void(const char* from, const char* to)> before_rename;

 protected:
  bool fails(FileCall call) override;

 private:
  std::array<int, kit::kFileCallKinds> counts_{};
};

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
