// dravelle-crash-writer: plays the app's flows for ever, writing the save file at every set,
// day, rating and settings choice, so that a test can kill it at any moment.
//
//   dravelle-crash-writer --data DIR [--seed N]
//
// Before each new version of the save file takes its place, the tool writes that version to
// standard output as "<size>\n<bytes>", so the killer knows the one new state that may be on
// disk besides the old one.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/kit/forwarding_file_system.hpp"
#include "tools/robustness/app_walker.hpp"

namespace {

bool write_fully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

/// The real file system, keeping what goes into each file written so that it can announce a
/// file's bytes just before a rename puts them in place.
class AnnouncingFileSystem final : public dravelle::kit::ForwardingFileSystem {
 public:
  int open(const char* path, int flags, mode_t mode) override {
    const int fd = ForwardingFileSystem::open(path, flags, mode);
    if (fd >= 0 && (flags & O_ACCMODE) != O_RDONLY) written_[fd] = Written{path, {}};
    return fd;
  }
  ssize_t write(int fd, const void* data, std::size_t size) override {
    const ssize_t done = ForwardingFileSystem::write(fd, data, size);
    const auto found = written_.find(fd);
    if (done > 0 && found != written_.end()) {
      found->second.bytes.append(static_cast<const char*>(data), static_cast<std::size_t>(done));
    }
    return done;
  }
  int close(int fd) override {
    const auto found = written_.find(fd);
    if (found != written_.end()) {
      closed_[found->second.path] = found->second.bytes;
      written_.erase(found);
    }
    return ForwardingFileSystem::close(fd);
  }
  int rename(const char* from, const char* to) override {
    const auto found = closed_.find(from);
    if (found != closed_.end()) {
      const std::string header = std::to_string(found->second.size()) + "\n";
      if (!write_fully(STDOUT_FILENO, header) || !write_fully(STDOUT_FILENO, found->second)) {
        std::_Exit(3);
      }
    }
    return ForwardingFileSystem::rename(from, to);
  }

 private:
  struct Written {
    std::string path;
    std::string bytes;
  };
  std::map<int, Written> written_;
  std::map<std::string, std::string> closed_;
};

int usage() {
  std::cerr << "usage: dravelle-crash-writer --data DIR [--seed N]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data;
  std::uint32_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      return usage();
    }
  }
  if (data.empty()) return usage();

  AnnouncingFileSystem files;
  dravelle::Simulator sim(data, dravelle::SystemKind::Other, seed, files);
  dravelle::AppWalker walker(sim, seed);
  for (;;) walker.step();
}
