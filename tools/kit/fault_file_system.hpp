// The one fault-injecting file system of the tests and tools: the real file system with every
// call counted, any numbered call made to fail once or for good, a kind of call failing until
// mended, writes cut short or interrupted, and the calls that change files kept for a replay.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/kit/forwarding_file_system.hpp"

namespace dravelle::kit {

/// Whether a fault at one step hits that call only, or every later call of its kind too.
enum class Persistence { Once, Stays };

/// One call that changed files, with what a replay of it needs.
struct JournalEntry {
  FileCall call;
  int fd = -1;
  std::string path{};  // open, rename/link source, unlink
  std::string to{};    // rename/link target
  int flags = 0;
  std::string bytes{};  // what a write wrote
  bool is_directory = false;
};

/// The real file system, counting every call by kind. Faults, each off until armed:
/// - the `fail_at`-th call of kind `fail_call` (counted from 1), and with `fail_to` every one up
///   to the `fail_to`-th, fails with `fail_errno`;
/// - the `fail_at_step`-th step (every call of a write, that is all but lstat, flock and
///   list_directory, numbered from 1 over all kinds) fails with `fail_errno`, and with
///   Persistence::Stays so does every later call of that step's kind;
/// - every open() of a file named `fail_open_of` fails with `fail_errno`;
/// - every call of a kind given to fail() fails with its own errno until mend(): a full disk is
///   `fail(FileCall::Write, ENOSPC)`;
/// - a write() takes at most `write_chunk` bytes, and the first is interrupted (EINTR) when
///   `interrupt_first_write` is set;
/// - `before_rename` runs just before each rename: another writer's moment to step in.
class FaultFileSystem final : public ForwardingFileSystem {
 public:
  int open(const char* path, int flags, mode_t mode) override;
  ssize_t write(int fd, const void* data, std::size_t size) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int rename(const char* from, const char* to) override;
  int link(const char* from, const char* to) override;
  int unlink(const char* path) override;

  /// Calls of kind `call` since the last reset().
  [[nodiscard]] int count(FileCall call) const { return counts_[static_cast<std::size_t>(call)]; }
  /// The steps since the last reset(), in order.
  [[nodiscard]] const std::vector<FileCall>& steps() const { return steps_; }
  /// The calls that changed files since the last reset(), in order.
  [[nodiscard]] const std::vector<JournalEntry>& journal() const { return journal_; }
  /// Numbers every call from 1 again: counts, steps and journal are forgotten, and the numbered
  /// faults (fail_at, fail_to, fail_at_step) are off.
  void reset();
  /// From now on every call of kind `call` fails with `error`, whatever its number.
  void fail(FileCall call, int error) { failing_kinds_[static_cast<std::size_t>(call)] = error; }
  /// The kinds given to fail() reach the real file system again.
  void mend() { failing_kinds_ = {}; }

  FileCall fail_call = FileCall::Open;
  int fail_at = 0;               ///< 0: no call of fail_call fails
  int fail_to = 0;               ///< above fail_at: the calls up to this one fail too
  std::size_t fail_at_step = 0;  ///< 0: no step fails
  Persistence persistence = Persistence::Once;
  int fail_errno = 5;  ///< EIO
  std::size_t write_chunk = static_cast<std::size_t>(-1);
  bool interrupt_first_write = false;
  std::string fail_open_of;  ///< while not empty, opening a file of this name fails
  std::function<void(const char* from, const char* to)> before_rename;

 protected:
  bool fails(FileCall call) override;

 private:
  void note(JournalEntry entry) { journal_.push_back(std::move(entry)); }

  std::array<int, kFileCallKinds> counts_{};
  std::array<int, kFileCallKinds> failing_kinds_{};  // by kind: the errno it fails with, or 0
  std::vector<FileCall> steps_;
  std::optional<FileCall> failing_step_;  // the kind that fails for good, once a step has failed
  std::vector<JournalEntry> journal_;
  std::map<int, bool> directories_;  // by descriptor: whether it names a folder
};

}  // namespace dravelle::kit
