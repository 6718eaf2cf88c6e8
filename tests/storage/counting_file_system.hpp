// Test helpers for the save file: a temporary directory, a fixed clock, and a file system that
// counts its calls and can make one of them fail.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"
#include "storage/file_system.hpp"

namespace dravelle::test {

/// A fresh directory, removed with its contents at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::filesystem::path file(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// A double's bits, to compare two doubles exactly (-0 and 0 apart); libc++ 13 has no bit_cast.
[[nodiscard]] inline std::uint64_t bits_of(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

void write_bytes(const std::filesystem::path& path, std::string_view bytes);
/// The file's bytes; empty when it cannot be read.
[[nodiscard]] std::string read_bytes(const std::filesystem::path& path);
/// The bytes of each set-aside copy of a damaged save file in `dir` (regular files only),
/// oldest first.
[[nodiscard]] std::vector<std::string> set_aside_copies(const std::filesystem::path& dir);
/// The names in `dir` that start with "savedata.ini.tmp": temp files of any copy of the app.
[[nodiscard]] std::vector<std::string> temp_files(const std::filesystem::path& dir);

/// A clock that stays where it is set.
class FixedClock final : public Clock {
 public:
  [[nodiscard]] DateTime now() const override { return at; }
  DateTime at{46'014.5};
};

/// The calls a CountingFileSystem tells apart.
enum class Call {
  Open,
  Read,
  Write,
  Fstat,
  Stat,
  Lstat,
  Fsync,
  Close,
  Rename,
  Link,
  Unlink,
  MakeDirs,
  Flock,
  ListDirectory,
};
inline constexpr std::size_t kCallKinds = 14;

/// The real file system, counting every call; the `fail_at`-th call of kind `fail_call`
/// (counted from 1) fails with `fail_errno`.
class CountingFileSystem final : public FileSystem {
 public:
  int open(const char* path, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buffer, std::size_t size) override;
  ssize_t write(int fd, const void* data, std::size_t size) override;
  int fstat(int fd, struct stat* info) override;
  int stat(const char* path, struct stat* info) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int rename(const char* from, const char* to) override;
  int link(const char* from, const char* to) override;
  int unlink(const char* path) override;
  int make_directories(const char* path) override;
  int lstat(const char* path, struct stat* info) override;
  int flock(int fd, int operation) override;
  int list_directory(const char* path, std::vector<std::string>& names) override;

  [[nodiscard]] int count(Call call) const { return counts_[static_cast<std::size_t>(call)]; }
  void reset() { counts_ = {}; }

  Call fail_call = Call::Open;
  int fail_at = 0;  ///< 0: nothing fails
  int fail_errno = 5;
  /// Most bytes one write() takes; and whether the first write is interrupted (EINTR).
  std::size_t write_chunk = static_cast<std::size_t>(-1);
  bool interrupt_first_write = false;
  /// While not empty, every open() of a file of this name fails with `fail_errno`.
  std::string fail_open_of;
  /// Runs just before each rename, with its two paths: another writer's moment to step in.
  std::function<void(const char* from, const char* to)> before_rename;

 private:
  bool fails(Call call);
  PosixFileSystem real_;
  std::array<int, kCallKinds> counts_{};
};

}  // namespace dravelle::test
