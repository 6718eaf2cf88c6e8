// A file system that passes every call on to the real one, for test and tool stand-ins that
// watch some calls, change a few, or make any of them fail.
#pragma once

#include <array>
#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "storage/file_system.hpp"

namespace dravelle::kit {

/// The calls of FileSystem, one each.
enum class FileCall {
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
  MakeDirectories,
  Flock,
  ListDirectory,
};
inline constexpr std::size_t kFileCallKinds = 14;

/// Every call, in the enum's order.
inline constexpr std::array<FileCall, kFileCallKinds> kFileCalls{
    FileCall::Open,   FileCall::Read,         FileCall::Write,  FileCall::Fstat,
    FileCall::Stat,   FileCall::Lstat,        FileCall::Fsync,  FileCall::Close,
    FileCall::Rename, FileCall::Link,         FileCall::Unlink, FileCall::MakeDirectories,
    FileCall::Flock,  FileCall::ListDirectory};

/// The call's POSIX name ("open", "rename", ...).
[[nodiscard]] const char* name_of(FileCall call);

/// Passes every call on to the real file system. Before each call it asks fails(): when that
/// says yes the call returns -1 with the errno fails() set, without reaching the real one
/// (except close, which releases the descriptor all the same, as close(2) does). A stand-in
/// overrides fails() and the few calls it changes.
class ForwardingFileSystem : public FileSystem {
 public:
  int open(const char* path, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buffer, std::size_t size) override;
  ssize_t write(int fd, const void* data, std::size_t size) override;
  int fstat(int fd, struct stat* info) override;
  int stat(const char* path, struct stat* info) override;
  int lstat(const char* path, struct stat* info) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int rename(const char* from, const char* to) override;
  int link(const char* from, const char* to) override;
  int unlink(const char* path) override;
  int make_directories(const char* path) override;
  int flock(int fd, int operation) override;
  int list_directory(const char* path, std::vector<std::string>& names) override;

 protected:
  /// Whether this call fails; when it does, errno is what the override set.
  virtual bool fails(FileCall /*call*/) { return false; }
  /// The real file system, for overrides that go on to it.
  PosixFileSystem& real() { return real_; }

 private:
  PosixFileSystem real_;
};

}  // namespace dravelle::kit
