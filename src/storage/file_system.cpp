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
#ifdef __EMSCRIPTEN__
  // The browser's in-memory file system keeps a file that a rename replaced in its name cache,
  // where a later look-up finds it again once the new file is unlinked. Unlinking the old one
  // first keeps the cache right; in memory, with one thread, nothing can see the gap.
  struct stat target {};
  struct stat source {};
  if (::lstat(from, &source) == 0 && ::lstat(to, &target) == 0 && !S_ISDIR(target.st_mode) &&
      (source.st_dev != target.st_dev || source.st_ino != target.st_ino)) {
    if (::unlink(to) != 0) return -1;
  }
#endif
  return ::rename(from, to);
}

int PosixFileSystem::link(const char* from, const char* to) {
#ifdef __EMSCRIPTEN__
  // The browser's in-memory file system has no hard links; a copy that cannot replace an
  // existing name is what the callers need of one.
  const int in = ::open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return -1;
  const int out = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    errno = error;
    return -1;
  }
  char buffer[16384];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0 || ::write(out, buffer, static_cast<std::size_t>(got)) != got) {
      ok = false;
      break;
    }
  }
  const int error = errno;
  ::close(in);
  if (::close(out) != 0) ok = false;
  if (!ok) {
    ::unlink(to);
    errno = error != 0 ? error : EIO;
    return -1;
  }
  return 0;
#else
  return ::link(from, to);
#endif
}

int PosixFileSystem::unlink(const char* path) {
  return ::unlink(path);
}

int PosixFileSystem::make_directories(const char* path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) {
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
  errno = 0;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
    errno = 0;
  }
  const int error = errno;
  ::closedir(directory);
  errno = error;
  return error == 0 ? 0 : -1;
}

}  // namespace dravelle
