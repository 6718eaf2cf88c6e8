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
    folder_remade_ = folder_remade_ || opened_before_;
    fd = files_.open(lock_path_.c_str(), kFlags, 0644);
  }
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return false;
  if (fd >= 0) {
    struct stat info {};
    if (files_.fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      fd_ = fd;
      on_folder_ = false;
      opened_before_ = true;
      return true;
    }
    (void)files_.close(fd);
  }
  fd = files_.open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  fd_ = fd;
  on_folder_ = true;
  opened_before_ = true;
  return true;
}

// Whether the name still gives the file (or folder) that the descriptor locks: another copy
// takes its lock by the name, so a lock on a file that lost it excludes no one.
bool FolderLock::still_named() {
  struct stat locked {};
  struct stat named {};
  const char* name = on_folder_ ? directory_.c_str() : lock_path_.c_str();
  return files_.fstat(fd_, &locked) == 0 && files_.lstat(name, &named) == 0 &&
         locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

void FolderLock::drop() {
  (void)files_.close(fd_);
  fd_ = -1;
}

LockTry FolderLock::try_take(bool create_directory) {
  if (depth_ > 0) {
    ++depth_;
    return LockTry::Held;
  }
  // Twice at most: a lock file found replaced is opened again by its name once; one replaced
  // again at once is someone else's doing, and this try fails.
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool no_folder = false;
    if (!open_lock(create_directory, no_folder)) {
      return no_folder ? LockTry::NoFolder : LockTry::Failed;
    }
    int locked = 0;
    do {
      locked = files_.flock(fd_, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      const int error = errno;
      // A busy lock on a file that lost its name says nothing about the one that has it.
      if (still_named() || error != EWOULDBLOCK) {
        errno = error;
        return error == EWOULDBLOCK ? LockTry::Busy : LockTry::Failed;
      }
      drop();
      continue;
    }
    if (still_named()) {
      depth_ = 1;
      return LockTry::Held;
    }
    (void)files_.flock(fd_, LOCK_UN);
    drop();
  }
  errno = EAGAIN;
  return LockTry::Failed;
}

void FolderLock::release() {
  if (depth_ == 0 || --depth_ > 0) return;
  (void)files_.flock(fd_, LOCK_UN);
}

}  // namespace dravelle
