#include "storage/file_system.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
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
  std::filesystem::create_directories(path, error);
  if (error) {
    errno = error.value() != 0 ? error.value() : EIO;
    return -1;
  }
  return 0;
}

}  // namespace dravelle
