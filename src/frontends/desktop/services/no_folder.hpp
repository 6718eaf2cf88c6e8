// The file system of a run without a data folder: nothing is read and nothing is written, so the
// app shows its defaults and saves nowhere rather than in whatever folder it was started from.
#pragma once

#include "storage/file_system.hpp"

namespace dravelle::desktop {

/// Every call fails: a file is never there, a folder can never be made.
class NoFolder final : public FileSystem {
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
};

}  // namespace dravelle::desktop
