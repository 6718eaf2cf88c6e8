#include "frontends/desktop/services/data_folder.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace dravelle::desktop {
namespace {

// Makes `path` unless it is there; false with `error` set when it cannot be made.
bool make_folder(const std::string& path, std::string& error) {
  if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return true;
  error = "Couldn't create directory '" + path + "': '" + std::strerror(errno) + "'";
  return false;
}

}  // namespace

std::optional<std::filesystem::path> data_folder(std::string_view organisation,
                                                 std::string_view app, std::string& error) {
  const char* base = std::getenv("XDG_DATA_HOME");
  std::string append = "/";
  if (base == nullptr) {
    base = std::getenv("HOME");
    if (base == nullptr) {
      error = "neither XDG_DATA_HOME nor HOME environment is set";
      return std::nullopt;
    }
    append = "/.local/share/";
  }
  std::string path = base;
  if (path.ends_with('/')) append.erase(0, 1);
  path += append;
  path += organisation;
  path += '/';
  path += app;
  path += '/';
  // Each folder on the way, as `mkdir -p` would; 0700, as the data is the user's alone.
  for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    if (!make_folder(path.substr(0, at), error)) return std::nullopt;
  }
  if (!make_folder(path, error)) return std::nullopt;
  return std::filesystem::path(path);
}

}  // namespace dravelle::desktop
