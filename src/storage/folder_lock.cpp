#include "storage/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "storage/file_system.hpp"

namespace dravelle {

FolderLock::FolderLock(FileSystem& files, std::filesystem::path directory, std::string lock_path)
    : files_(files), directory_(std::move(directory)), lock_path_(std::move(lock_path)) {}

FolderLock::~FolderLock() {
  if (fd_ >= 0) (void)files_.close(fd_);
}

// The lock lives in a file of its own, which is never removed: a lock on a file that someone
// unlinks and creates again would no longer exclude anyone. When that name is taken by
// something that is not a regular file, the folder itself carries the lock.
bool FolderLock::open_lock(bool create_directory, bool& no_folder) {
  if (fd_ >= 0) return true;
  // O_NONBLOCK: a FIFO under the lock's name must not hang the frame; O_NOFOLLOW: a symlink
  // must not lead the app to create a file elsewhere.
  // Read-only: flock needs no more, and an open file for writing would keep a remount from
  // making the folder read-only.
  constexpr int kFlags = O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = files_.open(lock_path_.c_str(), kFlags, 0644);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR) && create_directory) {
    if (files_.make_directories(directory_.c_str()) != 0) {
      // A file where a folder of the path should be, or a path no folder can have.
      no_folder = errno == ENOTDIR || errno == EEXIST || errno == ENAMETOOLONG || errno == ELOOP;
      return false;
    }
    fd = files_.open(lock_path_.c_str(), kFlags, 0644);
  }
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return false;
  if (fd >= 0) {
    struct stat info {};
    if (files_.fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      fd_ = fd;
      return true;
    }
    (void)files_.close(fd);
  }
  fd = files_.open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  fd_ = fd;
  return true;
}

LockTry FolderLock::try_take(bool create_directory) {
  if (depth_ > 0) {
    ++depth_;
    return LockTry::Held;
  }
  bool no_folder = false;
  if (!open_lock(create_directory, no_folder))
    return no_folder ? LockTry::NoFolder : LockTry::Failed;
  for (;;) {
    if (files_.flock(fd_, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? LockTry::Busy : LockTry::Failed;
  }
  depth_ = 1;
  return LockTry::Held;
}

void FolderLock::release() {
  if (depth_ == 0 || --depth_ > 0) return;
  (void)files_.flock(fd_, LOCK_UN);
}

}  // namespace dravelle
