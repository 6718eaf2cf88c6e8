/*
 * Delays or holds back fsync and makes writes fail on demand. One mutex guards the gate flag and
 * the arrival count. One condition variable serves both directions: an fsync announces its arrival
 * on it, then waits on it for the gate to open.
 */
#include "tools/kit/slow_file_system.hpp"

#include <cerrno>
#include <thread>

namespace dravelle::kit {

int SlowFileSystem::fsync(int fd) {
  // Sleeps before taking the mutex, so a delay does not hold up the gate's other callers.
  if (delay_.count() > 0) std::this_thread::sleep_for(delay_);
  {
    std::unique_lock<std::mutex> hold(mutex_);
    if (gate_closed_) {
      ++at_gate_;
      changed_.notify_all();
      changed_.wait(hold, [this] { return !gate_closed_; });
    }
  }
  return ForwardingFileSystem::fsync(fd);
}

void SlowFileSystem::close_gate() {
  const std::lock_guard<std::mutex> hold(mutex_);
  gate_closed_ = true;
  at_gate_ = 0;
}

void SlowFileSystem::open_gate() {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    gate_closed_ = false;
  }
  changed_.notify_all();
}

bool SlowFileSystem::wait_at_gate(int count, std::chrono::milliseconds patience) {
  std::unique_lock<std::mutex> hold(mutex_);
  return changed_.wait_for(hold, patience, [this, count] { return at_gate_ >= count; });
}

bool SlowFileSystem::fails(FileCall call) {
  // Read once, so the value tested is the one errno gets even if fail_writes() runs meanwhile.
  const int error = write_error_.load();
  if (call != FileCall::Write || error == 0) return false;
  errno = error;
  return true;
}

}  // namespace dravelle::kit
