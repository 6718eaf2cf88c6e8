// What the storage tests read of the save file's folder, and a double's bits.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace dravelle::test {

/// A double's bits, to compare two doubles exactly (-0 and 0 apart); libc++ 13 has no bit_cast.
[[nodiscard]] inline std::uint64_t bits_of(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

/// The bytes of each set-aside copy of a damaged save file in `dir` (regular files only),
/// oldest first.
[[nodiscard]] std::vector<std::string> set_aside_copies(const std::filesystem::path& dir);
/// The names in `dir` that start with "savedata.ini.tmp": temp files of any copy of the app.
[[nodiscard]] std::vector<std::string> temp_files(const std::filesystem::path& dir);

}  // namespace dravelle::test
