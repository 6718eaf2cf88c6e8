/*
 * Sends file calls to the real file system unless a fault is due. The fails() method counts a call
 * and decides its fate; a faulted open or write returns -1 with errno set and never reaches the
 * disk. Calls that succeed go into the journal in order, and close is entered whatever its result.
 * Faults by number belong to one counting run, so arm them after reset(), which clears them.
 */
#include "tools/kit/fault_file_system.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace dravelle::kit {

void FaultFileSystem::reset() {
  counts_ = {};
  steps_.clear();
  // Left set, it would keep failing its kind under Persistence::Stays. Faults from fail() and
  // fail_open_of survive a reset.
  failing_step_.reset();
  journal_.clear();
  fail_at = 0;
  fail_to = 0;
  fail_at_step = 0;
}

bool FaultFileSystem::fails(FileCall call) {
  const int n = ++counts_[static_cast<std::size_t>(call)];
  // With fail_at 3, a fail_to of 5 hits calls 3, 4 and 5, and a fail_to of 0 hits only call 3.
  bool failing =
      call == fail_call && fail_at > 0 && n >= fail_at && n <= std::max(fail_at, fail_to);
  // Only the calls of a write are steps: the checks around a read take no fault there.
  if (call != FileCall::Lstat && call != FileCall::Flock && call != FileCall::ListDirectory) {
    steps_.push_back(call);
    // The step is already in the list, so the list's size is its number, counted from 1.
    if (fail_at_step > 0 && steps_.size() == fail_at_step) failing_step_ = call;
    if (failing_step_ == call &&
        (steps_.size() == fail_at_step || persistence == Persistence::Stays)) {
      failing = true;
    }
  }
  if (failing) errno = fail_errno;
  // Checked last, so its errno replaces fail_errno when both apply.
  if (const int error = failing_kinds_[static_cast<std::size_t>(call)]; error != 0) {
    errno = error;
    failing = true;
  }
  return failing;
}

int FaultFileSystem::open(const char* path, int flags, mode_t mode) {
  if (fails(FileCall::Open)) return -1;
  if (!fail_open_of.empty() && std::filesystem::path(path).filename() == fail_open_of) {
    errno = fail_errno;
    return -1;
  }
  const int fd = real().open(path, flags, mode);
  if (fd >= 0) {
    const bool directory = (flags & O_DIRECTORY) != 0;
    // Descriptor numbers are reused, so each open overwrites the old entry.
    directories_[fd] = directory;
    note({.call = FileCall::Open,
          .fd = fd,
          .path = path,
          .flags = flags,
          .is_directory = directory});
  }
  return fd;
}

ssize_t FaultFileSystem::write(int fd, const void* data, std::size_t size) {
  if (fails(FileCall::Write)) return -1;
  if (interrupt_first_write) {
    // Cleared at once, so a retry gets through.
    interrupt_first_write = false;
    errno = EINTR;
    return -1;
  }
  const ssize_t done = real().write(fd, data, std::min(size, write_chunk));
  if (done > 0) {
    note({.call = FileCall::Write,
          .fd = fd,
          .bytes = std::string(static_cast<const char*>(data), static_cast<std::size_t>(done))});
  }
  return done;
}

int FaultFileSystem::fsync(int fd) {
  const int result = ForwardingFileSystem::fsync(fd);
  if (result == 0) note({.call = FileCall::Fsync, .fd = fd, .is_directory = directories_[fd]});
  return result;
}

int FaultFileSystem::close(int fd) {
  const int result = ForwardingFileSystem::close(fd);
  // Adding to the journal may change errno, which the caller still needs after a failed close.
  const int saved = errno;
  note({.call = FileCall::Close, .fd = fd});
  errno = saved;
  return result;
}

int FaultFileSystem::rename(const char* from, const char* to) {
  // Runs even when the rename then fails.
  if (before_rename) before_rename(from, to);
  const int result = ForwardingFileSystem::rename(from, to);
  if (result == 0) note({.call = FileCall::Rename, .path = from, .to = to});
  return result;
}

int FaultFileSystem::link(const char* from, const char* to) {
  const int result = ForwardingFileSystem::link(from, to);
  if (result == 0) note({.call = FileCall::Link, .path = from, .to = to});
  return result;
}

int FaultFileSystem::unlink(const char* path) {
  const int result = ForwardingFileSystem::unlink(path);
  if (result == 0) note({.call = FileCall::Unlink, .path = path});
  return result;
}

}  // namespace dravelle::kit
