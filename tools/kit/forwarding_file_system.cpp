/*
 * Puts one question in front of each real file operation: fails() is asked first, and a yes turns
 * into a result of -1. The errno then seen by the caller is the one fails() left, because nothing
 * else runs in between. Since fails() is virtual, a subclass can inject errors by overriding it
 * alone, and an overridden operation that calls its base version still goes through the same
 * question.
 */
#include "tools/kit/forwarding_file_system.hpp"

#include <cerrno>

namespace dravelle::kit {

const char* name_of(FileCall call) {
  // Indexed by the enum's value, so the names must stay in the order of FileCall: Rename is 8 and
  // picks the ninth entry, "rename".
  constexpr std::array<const char*, kFileCallKinds> kNames{
      "open",  "read",   "write", "fstat",  "stat",   "lstat", "fsync",
      "close", "rename", "link",  "unlink", "mkdirs", "flock", "list_directory"};
  return kNames[static_cast<std::size_t>(call)];
}

int ForwardingFileSystem::open(const char* path, int flags, mode_t mode) {
  return fails(FileCall::Open) ? -1 : real_.open(path, flags, mode);
}

ssize_t ForwardingFileSystem::read(int fd, void* buffer, std::size_t size) {
  return fails(FileCall::Read) ? -1 : real_.read(fd, buffer, size);
}

ssize_t ForwardingFileSystem::write(int fd, const void* data, std::size_t size) {
  return fails(FileCall::Write) ? -1 : real_.write(fd, data, size);
}

int ForwardingFileSystem::fstat(int fd, struct stat* info) {
  return fails(FileCall::Fstat) ? -1 : real_.fstat(fd, info);
}

int ForwardingFileSystem::stat(const char* path, struct stat* info) {
  return fails(FileCall::Stat) ? -1 : real_.stat(path, info);
}

int ForwardingFileSystem::lstat(const char* path, struct stat* info) {
  return fails(FileCall::Lstat) ? -1 : real_.lstat(path, info);
}

int ForwardingFileSystem::fsync(int fd) {
  return fails(FileCall::Fsync) ? -1 : real_.fsync(fd);
}

int ForwardingFileSystem::close(int fd) {
  if (!fails(FileCall::Close)) return real_.close(fd);
  // The real close may overwrite errno, so the injected value is kept across it. The descriptor is
  // released even on this path, so a long run of injected failures does not use up descriptors.
  const int failure = errno;
  real_.close(fd);
  errno = failure;
  return -1;
}

int ForwardingFileSystem::rename(const char* from, const char* to) {
  return fails(FileCall::Rename) ? -1 : real_.rename(from, to);
}

int ForwardingFileSystem::link(const char* from, const char* to) {
  return fails(FileCall::Link) ? -1 : real_.link(from, to);
}

int ForwardingFileSystem::unlink(const char* path) {
  return fails(FileCall::Unlink) ? -1 : real_.unlink(path);
}

int ForwardingFileSystem::make_directories(const char* path) {
  return fails(FileCall::MakeDirectories) ? -1 : real_.make_directories(path);
}

int ForwardingFileSystem::flock(int fd, int operation) {
  return fails(FileCall::Flock) ? -1 : real_.flock(fd, operation);
}

// On an injected failure the real listing is not reached, so names keeps what it held.
int ForwardingFileSystem::list_directory(const char* path, std::vector<std::string>& names) {
  return fails(FileCall::ListDirectory) ? -1 : real_.list_directory(path, names);
}

}  // namespace dravelle::kit
