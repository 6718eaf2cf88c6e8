// The browser's in-memory file system as the save file needs it: the POSIX calls, with the two
// that emscripten's in-memory folder gets wrong, rename over a file and link, made right.
#pragma once

#include <string>
#include <vector>

#include "storage/file_system.hpp"

namespace dravelle::web {

/// The in-memory files of the page (and of the browser build's tests under node).
class MemoryFiles : public FileSystem {
 public:
  int open(const char* path, int flags, mode_t mode) override {
    return posix_.open(path, flags, mode);
  }
  ssize_t read(int fd, void* buffer, std::size_t size) override {
    return posix_.read(fd, buffer, size);
  }
  ssize_t write(int fd, const void* data, std::size_t size) override {
    return posix_.write(fd, data, size);
  }
  int fstat(int fd, struct stat* info) override { return posix_.fstat(fd, info); }
  int stat(const char* path, struct stat* info) override { return posix_.stat(path, info); }
  int lstat(const char* path, struct stat* info) override { return posix_.lstat(path, info); }
  int fsync(int fd) override { return posix_.fsync(fd); }
  int close(int fd) override { return posix_.close(fd); }
  /// rename(2); a replaced file is unlinked first, so that no later look-up finds it again.
  int rename(const char* from, const char* to) override;
  /// link(2) as a copy that never replaces an existing name: the folder has no hard links.
  int link(const char* from, const char* to) override;
  int unlink(const char* path) override { return posix_.unlink(path); }
  int make_directories(const char* path) override { return posix_.make_directories(path); }
  int flock(int fd, int operation) override { return posix_.flock(fd, operation); }
  int list_directory(const char* path, std::vector<std::string>& names) override {
    return posix_.list_directory(path, names);
  }

 private:
  PosixFileSystem posix_;
};

}  // namespace dravelle::web
