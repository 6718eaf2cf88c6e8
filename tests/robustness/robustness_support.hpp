// Shared by the robustness tests: reading the save file's text the way the app does, and
// numbers from the environment for the long runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravelle::test {

/// A small tmpfs mounted for one test and taken down after it, where this machine allows.
class SmallDisk {
 public:
  SmallDisk(const std::filesystem::path& where, const char* size);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  [[nodiscard]] bool mounted() const { return mounted_; }
  /// Why the mount failed.
  [[nodiscard]] const std::string& error() const { return error_; }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  /// Mounts it again with `flags` (MS_RDONLY, or 0 to make it writable).
  bool remount(unsigned long flags);

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string error_;
};

/// What a run reads from the environment: `name`, or `fallback` when unset or not a number.
[[nodiscard]] std::int64_t env_number(const char* name, std::int64_t fallback);

/// The file's bytes, or nothing when there is no regular file to read.
[[nodiscard]] std::optional<std::string> file_bytes(const std::filesystem::path& path);

/// Whether `dir` holds a temp file of the save file, under any copy's name.
[[nodiscard]] bool has_temp_file(const std::filesystem::path& dir);

/// Sections of a save file's text, each key to its value.
using Sections = std::map<std::string, std::map<std::string, std::string>>;

/// The save text checked as a whole: it parses cleanly, and "Day" counts exactly the history
/// entries "0" to Day-1 of both sections. Empty when all is well, else what is wrong.
[[nodiscard]] std::string check_save_text(std::string_view bytes);

/// The text's sections, as the strict codec reads them.
[[nodiscard]] Sections sections_of(std::string_view bytes);

}  // namespace dravelle::test
