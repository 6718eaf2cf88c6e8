// Test helpers for the save file: the kit's fault-injecting file system, temporary folder, fixed
// clock and file helpers, and what the tests read of the folder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/kit/fault_file_system.hpp"
#include "tools/kit/files.hpp"
#include "tools/kit/fixed_clock.hpp"

namespace dravelle::test {

using kit::FaultFileSystem;
using kit::FileCall;
using kit::FixedClock;
using kit::read_file;
using kit::TempDir;
using kit::write_file;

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
