#include "counting_file_system.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>

namespace dravelle::test {

ScratchDir::ScratchDir() {
  static std::atomic<int> serial{0};
  path_ = std::filesystem::temp_directory_path() /
          ("dravelle_storage_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> set_aside_copies(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> paths;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (entry.path().filename().string().starts_with("savedata.ini.bad-") &&
        std::filesystem::is_regular_file(std::filesystem::symlink_status(entry.path()))) {
      paths.push_back(entry.path());
    }
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> copies;
  for (const auto& path : paths) copies.push_back(read_bytes(path));
  return copies;
}

std::vector<std::string> temp_files(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("savedata.ini.tmp")) names.push_back(name);
  }
  return names;
}

bool CountingFileSystem::fails(Call call) {
  const int n = ++counts_[static_cast<std::size_t>(call)];
  if (call == fail_call && n == fail_at) {
    errno = fail_errno;
    return true;
  }
  return false;
}

int CountingFileSystem::open(const char* path, int flags, mode_t mode) {
  if (fails(Call::Open)) return -1;
  if (!fail_open_of.empty() && std::filesystem::path(path).filename() == fail_open_of) {
    errno = fail_errno;
    return -1;
  }
  return real_.open(path, flags, mode);
}

ssize_t CountingFileSystem::read(int fd, void* buffer, std::size_t size) {
  return fails(Call::Read) ? -1 : real_.read(fd, buffer, size);
}

ssize_t CountingFileSystem::write(int fd, const void* data, std::size_t size) {
  if (fails(Call::Write)) return -1;
  if (interrupt_first_write) {
    interrupt_first_write = false;
    errno = EINTR;
    return -1;
  }
  return real_.write(fd, data, std::min(size, write_chunk));
}

int CountingFileSystem::fstat(int fd, struct stat* info) {
  return fails(Call::Fstat) ? -1 : real_.fstat(fd, info);
}

int CountingFileSystem::stat(const char* path, struct stat* info) {
  return fails(Call::Stat) ? -1 : real_.stat(path, info);
}

int CountingFileSystem::fsync(int fd) {
  return fails(Call::Fsync) ? -1 : real_.fsync(fd);
}

int CountingFileSystem::close(int fd) {
  // The descriptor is released even when the call reports a failure, as close(2) does.
  const bool failed = fails(Call::Close);
  const int result = real_.close(fd);
  if (failed) errno = fail_errno;
  return failed ? -1 : result;
}

int CountingFileSystem::rename(const char* from, const char* to) {
  if (before_rename) before_rename(from, to);
  return fails(Call::Rename) ? -1 : real_.rename(from, to);
}

int CountingFileSystem::link(const char* from, const char* to) {
  return fails(Call::Link) ? -1 : real_.link(from, to);
}

int CountingFileSystem::unlink(const char* path) {
  return fails(Call::Unlink) ? -1 : real_.unlink(path);
}

int CountingFileSystem::make_directories(const char* path) {
  return fails(Call::MakeDirs) ? -1 : real_.make_directories(path);
}

int CountingFileSystem::lstat(const char* path, struct stat* info) {
  return fails(Call::Lstat) ? -1 : real_.lstat(path, info);
}

int CountingFileSystem::flock(int fd, int operation) {
  return fails(Call::Flock) ? -1 : real_.flock(fd, operation);
}

int CountingFileSystem::list_directory(const char* path, std::vector<std::string>& names) {
  return fails(Call::ListDirectory) ? -1 : real_.list_directory(path, names);
}

}  // namespace dravelle::test
