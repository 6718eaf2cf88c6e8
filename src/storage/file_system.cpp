/*
 * Passes each call straight on to the global POSIX function of the same name, so its result and
 * errno reach the caller untouched. Making folders and listing one go through other interfaces,
 * which are fitted here to the same 0 or -1 with errno.
 */
#include "storage/file_system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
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

int PosixFileSystem::make_directories(const char* path) {
  std::error_code error;
  // A folder that is there already leaves error clear, so the call gives 0 for it too.
  std::filesystem::create_directories(path, error);
  if (error) {
    // The library reports through error and not through errno, which is where FolderLock looks
    // next.
    errno = error.value() != 0 ? error.value() : EIO;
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
  // readdir gives null both at the end and on failure; only errno, zeroed before each call, tells
  // them apart.
  errno = 0;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
    errno = 0;
  }
  // Saved first, since closedir may set errno itself.
  const int error = errno;
  ::closedir(directory);
  errno = error;
  return error == 0 ? 0 : -1;
}

}  // namespace dravelle
