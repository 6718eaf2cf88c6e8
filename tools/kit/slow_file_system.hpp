// A disk whose fsync takes its time, as an SD card's or a busy laptop disk's does, or waits for
// a test to let it go; and whose writes fail with a given error while told to. Safe to call
// from any thread: the save file's writes may run on one of their own.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "tools/kit/forwarding_file_system.hpp"

namespace dravelle::kit {

class SlowFileSystem final : public ForwardingFileSystem {
 public:
  /// Every fsync takes `delay` more than the real one.
  explicit SlowFileSystem(std::chrono::milliseconds delay = std::chrono::milliseconds(0))
      : delay_(delay) {}

  int fsync(int fd) override;

  /// From now on every fsync waits until open_gate(); the fsyncs that reached the gate are
  /// counted.
  void close_gate();
  void open_gate();
  /// Waits until `count` fsyncs have reached the closed gate; false after `patience`.
  bool wait_at_gate(int count, std::chrono::milliseconds patience);
  /// Writes fail with `error` until it is set to 0.
  void fail_writes(int error) { write_error_ = error; }

 protected:
  bool fails(FileCall call) override;

 private:
  const std::chrono::milliseconds delay_;
  std::atomic<int> write_error_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool gate_closed_ = false;
  int at_gate_ = 0;
};

}  // namespace dravelle::kit
