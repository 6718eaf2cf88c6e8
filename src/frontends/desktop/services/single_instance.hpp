// One desktop app per data folder: two copies saving into one folder would each keep their own
// idea of the programme. The first copy holds a lock in the folder for as long as it runs; a later
// launch finds it held, asks the first to bring its window forward and leaves.
#pragma once

#include <filesystem>
#include <string>

namespace dravelle::desktop {

/// This process's claim on a data folder.
class SingleInstance {
 public:
  /// What the claim found.
  enum class Claim {
    First,           ///< this process runs the folder
    AlreadyRunning,  ///< another process does
    NotAFile,        ///< something other than a regular file has the lock's name: refused
    Unchecked,       ///< the lock could not be taken or looked at; the app runs unguarded
  };

  /// Claims `folder`, which must exist.
  explicit SingleInstance(const std::filesystem::path& folder);
  /// The path of the lock in `folder`, to name in a refusal.
  [[nodiscard]] static std::filesystem::path lock_path(const std::filesystem::path& folder);
  /// Whether a window runs on `folder` now, asked without claiming it, so that a launch at
  /// the same moment is not turned away.
  [[nodiscard]] static bool window_running(const std::filesystem::path& folder);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  [[nodiscard]] Claim claim() const { return claim_; }
  /// In the first process: whether a later launch asked for the window since the last call.
  [[nodiscard]] bool raise_requested();
  /// In a later launch: asks the first process to bring its window forward; false when it
  /// could not be reached.
  [[nodiscard]] bool ask_to_raise() const;

 private:
  Claim claim_ = Claim::Unchecked;
  int lock_fd_ = -1;
  int socket_fd_ = -1;  // where the first process listens for a later launch
  std::string address_;
};

}  // namespace dravelle::desktop
