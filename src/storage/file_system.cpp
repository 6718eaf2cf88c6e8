/*
 * Passes each file call straight to the system call of the same name, with its result and errno
 * untouched. Nothing is retried here: short writes and EINTR are left to callers such as
 * AtomicWriter::write_all. Only making folders and listing one are built from several calls.
 */
#include "storage/file_system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace dravelle {

int PosixFileSystem::open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

ssize_t PosixFileSystem::read(int fd, void* buffer, std::size_t size) {
  return ::read(fd, buffer, size);
}

ssize_t PosixFileSystem::write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}

int PosixFileSystem::fstat(int fd, struct stat* info) {
  return ::fstat(fd, info);
}

int PosixFileSystem::stat(const char* path, struct stat* info) {
  return ::stat(path, info);
}

int PosixFileSystem::lstat(const char* path, struct stat* info) {
  return ::lstat(path, info);
}

int PosixFileSystem::fsync(int fd) {
  return ::fsync(fd);
}

int PosixFileSystem::close(int fd) {
  return ::close(fd);
}

int PosixFileSystem::rename(const char* from, const char* to) {
  return ::rename(from, to);
}

int PosixFileSystem::link(const char* from, const char* to) {
  return ::link(from, to);
}

int PosixFileSystem::unlink(const char* path) {
  return ::unlink(path);
}

// Each missing folder on the way is made 0700, as the data folder is: the data is the user's
// alone, also when the folder is made again after it was deleted.
int PosixFileSystem::make_directories(const char* path) {
  const std::string whole = path;
  // The search starts at 1 to pass over a leading slash: "/a/b" makes "/a", then "/a/b", where
  // npos takes the whole path and ends the loop.
  for (std::size_t at = whole.find('/', 1);; at = whole.find('/', at + 1)) {
    const std::string part = whole.substr(0, at);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    if (at == std::string::npos) break;
  }
  // EEXIST above also covers a plain file under that name, so the end result must be checked to be
  // a folder.
  struct stat info {};
  if (::stat(path, &info) != 0) return -1;
  if (!S_ISDIR(info.st_mode)) {
    errno = ENOTDIR;
    return -1;
  }
  return 0;
}

int PosixFileSystem::flock(int fd, int operation) {
  return ::flock(fd, operation);
}

int PosixFileSystem::list_directory(const char* path, std::vector<std::string>& names) {
  names.clear();
  DIR* directory = ::opendir(path);
  if (directory == nullptr) return -1;
  // readdir returns null both at the end and on an error; only an errno cleared before each call
  // tells them apart.
  errno = 0;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
    errno = 0;
  }
  // Saved because closedir may change errno. After a failed read, `names` still holds the entries
  // found so far.
  const int error = errno;
  ::closedir(directory);
  errno = error;
  return error == 0 ? 0 : -1;
}

}  // namespace dravelle
