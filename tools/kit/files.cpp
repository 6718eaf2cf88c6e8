/*
 * Creates and removes a scratch folder, moves whole files to and from strings, and finds the
 * copies of a save file that were set aside. A TempDir owns its folder from constructor to
 * destructor, so paths taken from it must not be used after it goes.
 */
#include "tools/kit/files.hpp"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dravelle::kit {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& base) {
  // mkdtemp writes the chosen name over the six X's in place, so the string must be writable and
  // path_ is taken from it only after the call.
  std::string pattern = (base / "dravelle-XXXXXX").string();
  // Nothing can run without its folder: a failure here is the machine's, not the code's.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> set_aside_paths(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> copies;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    // symlink_status looks at the entry itself, so a symbolic link is left out even when it points
    // to a regular file.
    if (entry.path().filename().string().starts_with("savedata.ini.bad-") &&
        std::filesystem::is_regular_file(std::filesystem::symlink_status(entry.path()))) {
      copies.push_back(entry.path());
    }
  }
  std::sort(copies.begin(), copies.end());
  return copies;
}

}  // namespace dravelle::kit
