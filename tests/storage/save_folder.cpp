/*
 * Reads back what saving leaves in a folder: copies come as file contents from paths the kit
 * finds, temp files as bare names.
 */
#include "save_folder.hpp"

#include "tools/kit/files.hpp"

namespace dravelle::test {

std::vector<std::string> set_aside_copies(const std::filesystem::path& dir) {
  std::vector<std::string> copies;
  // Nothing is sorted here, so the order is the one the kit returns.
  for (const auto& path : kit::set_aside_paths(dir)) copies.push_back(kit::read_file(path));
  return copies;
}

std::vector<std::string> replaced_histories(const std::filesystem::path& dir) {
  std::vector<std::string> copies;
  for (const auto& path : kit::replaced_paths(dir)) copies.push_back(kit::read_file(path));
  return copies;
}

std::vector<std::string> temp_files(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code error;
  // With `error` passed, a folder that cannot be opened yields no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    // Directories match too, and names come in unspecified order.
    if (name.starts_with("savedata.ini.tmp")) names.push_back(name);
  }
  return names;
}

}  // namespace dravelle::test
