/*
 * Backs the storage tests with real file calls that can be made to fail on demand. Open and write
 * are counted by fails() first, then either return -1 with errno set or go on to the real call;
 * rename runs its hook and leaves the rest to the base class.
 */
#include "counting_file_system.hpp"

#include <algorithm>
#include <cerrno>

namespace dravelle::test {

std::vector<std::string> set_aside_copies(const std::filesystem::path& dir) {
  std::vector<std::string> copies;
  for (const auto& path : kit::set_aside_paths(dir)) copies.push_back(read_file(path));
  return copies;
}

std::vector<std::string> temp_files(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error_code overload a missing folder gives an empty list, not an exception.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("savedata.ini.tmp")) names.push_back(name);
  }
  return names;
}

bool CountingFileSystem::fails(FileCall call) {
  const int n = ++counts_[static_cast<std::size_t>(call)];
  // Equality fails that one call; a retry gets through.
  if (call == fail_call && n == fail_at) {
    errno = fail_errno;
    return true;
  }
  return false;
}

int CountingFileSystem::open(const char* path, int flags, mode_t mode) {
  if (fails(FileCall::Open)) return -1;
  if (!fail_open_of.empty() && std::filesystem::path(path).filename() == fail_open_of) {
    errno = fail_errno;
    return -1;
  }
  return real().open(path, flags, mode);
}

ssize_t CountingFileSystem::write(int fd, const void* data, std::size_t size) {
  if (fails(FileCall::Write)) return -1;
  if (interrupt_first_write) {
    // Cleared first, so the caller's retry gets through.
    interrupt_first_write = false;
    errno = EINTR;
    return -1;
  }
  return real().write(fd, data, std::min(size, write_chunk));
}

int CountingFileSystem::rename(const char* from, const char* to) {
  if (before_rename) before_rename(from, to);
  return ForwardingFileSystem::rename(from, to);
}

}  // namespace dravelle::test
