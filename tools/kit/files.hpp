// A temporary folder and whole-file reads and writes, for tests, benchmarks, tools and fuzz
// targets.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dravelle::kit {

/// A fresh folder of its own, removed with everything in it when the object goes.
class TempDir {
 public:
  /// Made under the system's temporary folder, or under `base`.
  TempDir();
  explicit TempDir(const std::filesystem::path& base);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  /// The path of `name` inside it.
  [[nodiscard]] std::filesystem::path file(std::string_view name) const { return path_ / name; }
  /// The path of the save file inside it.
  [[nodiscard]] std::filesystem::path save_path() const { return path_ / "savedata.ini"; }

 private:
  std::filesystem::path path_;
};

/// Writes `bytes` as the whole file, replacing what was there.
void write_file(const std::filesystem::path& path, std::string_view bytes);
/// The whole file's bytes; empty when it cannot be read.
[[nodiscard]] std::string read_file(const std::filesystem::path& path);
/// The save file's set-aside copies in `dir` ("savedata.ini.bad-..."), regular files only,
/// the oldest first (by sequence number, then by name).
[[nodiscard]] std::vector<std::filesystem::path> set_aside_paths(const std::filesystem::path& dir);
/// The histories that restores replaced in `dir` ("savedata.ini.replaced-..."), the oldest first.
[[nodiscard]] std::vector<std::filesystem::path> replaced_paths(const std::filesystem::path& dir);

}  // namespace dravelle::kit
