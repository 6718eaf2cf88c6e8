/*
 * Gives the tests a size-limited disk, numbers from the environment and a view of the save file.
 * The file's bytes are read once, then sections_of flattens the parsed document into maps, on
 * which check_save_text compares the day count with both histories. That check returns its finding
 * as text instead of asserting, so a polling thread can call it too.
 */
#include "robustness_support.hpp"

#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "storage/ini_document.hpp"

namespace dravelle::test {

SmallDisk::SmallDisk(const std::filesystem::path& where, const char* size) : path_(where) {
  std::filesystem::create_directories(path_);
  const std::string options = std::string("size=") + size;
  mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  // Read at once, before another call can overwrite errno.
  if (!mounted_) error_ = std::strerror(errno);
}

SmallDisk::~SmallDisk() {
  // A lazy unmount detaches the disk even while files on it are still open.
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

bool SmallDisk::remount(unsigned long flags) {
  return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | flags, nullptr) == 0;
}

std::int64_t env_number(const char* name, std::int64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr) return fallback;
  std::int64_t value = 0;
  const std::string_view view(text);
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  // The whole text must be one number in range: "12x", "" and an overflow all give the fallback.
  return error == std::errc() && end == view.data() + view.size() ? value : fallback;
}

std::optional<std::string> file_bytes(const std::filesystem::path& path) {
  struct stat info {};
  // lstat does not follow links, so a symbolic link counts as no regular file.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool has_temp_file(const std::filesystem::path& dir) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (entry.path().filename().string().starts_with("savedata.ini.tmp")) return true;
  }
  return false;
}

Sections sections_of(std::string_view bytes) {
  Sections sections;
  ini::Document::parse(bytes).for_each(
      [&](const std::string& section, const std::string& key, const std::string& value) {
        sections[section][key] = value;
      });
  return sections;
}

std::string check_save_text(std::string_view bytes) {
  const ini::Document document = ini::Document::parse(bytes);
  if (document.damaged()) return "the file does not parse cleanly";
  const Sections sections = sections_of(bytes);
  // Stays 0 without a "Day" key, so a save from before the first day passes if both histories are
  // empty.
  int day = 0;
  if (const auto s = sections.find("save1"); s != sections.end()) {
    if (const auto k = s->second.find("Day"); k != s->second.end()) {
      const std::string& text = k->second;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), day);
      if (error != std::errc() || end != text.data() + text.size()) return "Day is " + text;
    }
  }
  for (const char* history : {"Date", "Dailytotal"}) {
    const auto s = sections.find(history);
    const std::size_t entries = s == sections.end() ? 0 : s->second.size();
    // A negative Day becomes a huge count here and matches nothing. Past this test, a positive day
    // also proves that the section exists, which the loop below relies on when it dereferences s.
    if (entries != static_cast<std::size_t>(day)) {
      return "Day is " + std::to_string(day) + " but " + history + " holds " +
             std::to_string(entries) + " entries";
    }
    // Equal counts alone would accept gaps: Day 2 with keys "0" and "2" fails here at index 1.
    for (int index = 0; index < day; ++index) {
      if (s->second.count(std::to_string(index)) == 0) {
        return std::string(history) + " has no entry " + std::to_string(index);
      }
    }
  }
  return {};
}

}  // namespace dravelle::test
