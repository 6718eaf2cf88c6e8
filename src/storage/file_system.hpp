// The few file calls the save file makes, behind an interface so that tests can count them and
// make the N-th one fail, and so that a front end can put its own storage behind them. Every
// call has the POSIX meaning and reports errors through errno.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace dravelle {

/// The file calls of the save file; the POSIX calls of the same names.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// open(2): a descriptor, or -1 with errno set.
  virtual int open(const char* path, int flags, mode_t mode) = 0;
  /// read(2).
  virtual ssize_t read(int fd, void* buffer, std::size_t size) = 0;
  /// write(2).
  virtual ssize_t write(int fd, const void* data, std::size_t size) = 0;
  /// fstat(2).
  virtual int fstat(int fd, struct stat* info) = 0;
  /// stat(2): follows symbolic links.
  virtual int stat(const char* path, struct stat* info) = 0;
  /// lstat(2): does not follow a symbolic link.
  virtual int lstat(const char* path, struct stat* info) = 0;
  /// fsync(2).
  virtual int fsync(int fd) = 0;
  /// close(2).
  virtual int close(int fd) = 0;
  /// rename(2).
  virtual int rename(const char* from, const char* to) = 0;
  /// link(2).
  virtual int link(const char* from, const char* to) = 0;
  /// unlink(2).
  virtual int unlink(const char* path) = 0;
  /// Creates `path` and its missing parents: 0, or -1 with errno set.
  virtual int make_directories(const char* path) = 0;
  /// flock(2) on a descriptor of the data folder. Where one process owns the storage, returning
  /// 0 without locking is right.
  virtual int flock(int fd, int operation) = 0;
  /// The names in directory `path`, without "." and "..": 0, or -1 with errno set.
  virtual int list_directory(const char* path, std::vector<std::string>& names) = 0;
  /// Whether every write that has returned is also durable. A store that commits later (the
  /// browser's) says false until it has; the save file calls nothing saved before then.
  virtual bool settled() { return true; }
  /// While not settled: why the writes that returned are failing to become durable, as an errno
  /// (ENOSPC no room, ENODEV no lasting store at all); 0 while they are still on their way.
  virtual int settle_error() { return 0; }
};

/// The real file system.
class PosixFileSystem final : public FileSystem {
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

}  // namespace dravelle
