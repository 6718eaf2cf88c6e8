/*
 * Gives tests and tools a folder that lives as long as its object, whole-file reads and writes in
 * binary, and ordered lists of the save file's side copies. The two listing functions differ only
 * in the name part they hand to one shared scan. A file or folder that cannot be opened for
 * reading gives an empty result, not an exception.
 */
#include "tools/kit/files.hpp"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

namespace dravelle::kit {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& base) {
  std::string pattern = (base / "dravelle-XXXXXX").string();
  // Nothing can run without its folder: a failure here is the machine's, not the code's.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern);
  // mkdtemp has overwritten the six X's in place, so the pattern now holds the real folder's name.
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code a failed removal does not throw, which in a destructor would end the
  // program.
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

namespace {

// Regular files in `dir` named "savedata.ini<kind>-...", the oldest first: by the number after
// "seq" (an older version's name before every numbered one), then by name.
std::vector<std::filesystem::path> own_copies(const std::filesystem::path& dir,
                                              const std::string& kind) {
  const std::string prefix = "savedata.ini" + kind + "-";
  std::vector<std::pair<unsigned long long, std::filesystem::path>> copies;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    // symlink_status does not follow links, so a link with a matching name is skipped even when it
    // points at a regular file.
    if (!name.starts_with(prefix) ||
        !std::filesystem::is_regular_file(std::filesystem::symlink_status(entry.path()))) {
      continue;
    }
    unsigned long long sequence = 0;
    if (name.compare(prefix.size(), 3, "seq") == 0) {
      // strtoull stops at the first character that is no digit: "savedata.ini.bad-seq12-x" gives
      // 12. A name without "seq" keeps 0.
      sequence = std::strtoull(name.c_str() + prefix.size() + 3, nullptr, 10);
    }
    copies.emplace_back(sequence, entry.path());
  }
  // Pairs compare by number first, so seq9 comes before seq10; by name alone seq10 would come
  // first.
  std::sort(copies.begin(), copies.end());
  std::vector<std::filesystem::path> paths;
  paths.reserve(copies.size());
  for (auto& copy : copies) paths.push_back(std::move(copy.second));
  return paths;
}

}  // namespace

std::vector<std::filesystem::path> set_aside_paths(const std::filesystem::path& dir) {
  return own_copies(dir, ".bad");
}

std::vector<std::filesystem::path> replaced_paths(const std::filesystem::path& dir) {
  return own_copies(dir, ".replaced");
}

}  // namespace dravelle::kit
