#include "frontends/desktop/services/single_instance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace dravelle::desktop {
namespace {

constexpr const char* kLockName = "instance.lock";
constexpr std::string_view kRaise = "raise";

// An abstract socket name (no file, gone with the process) for the folder: one per user and
// folder, so that copies on other folders never hear each other.
std::string socket_name(const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec);
  const std::string text = (ec ? folder : canonical).string();
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char name[64];
  std::snprintf(name, sizeof name, "dravelle-%u-%016llx", static_cast<unsigned>(getuid()),
                static_cast<unsigned long long>(hash));
  return name;
}

socklen_t abstract_address(const std::string& name, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::size_t length = std::min(name.size(), sizeof address.sun_path - 1);
  name.copy(address.sun_path + 1, length);  // a leading NUL makes the name abstract
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& folder)
    : address_(socket_name(folder)) {
  // A FIFO under the name must not hang the launch and a symbolic link must not lead elsewhere.
  // Anything but a regular file there guards nothing, so a second window could run on the
  // folder: that is refused, as a lock that is taken is.
  const std::string path = lock_path(folder).string();
  const int fd =
      ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == ELOOP || errno == EISDIR) claim_ = Claim::NotAFile;
    return;
  }
  struct stat info {};
  const bool looked = ::fstat(fd, &info) == 0;
  if (!looked || !S_ISREG(info.st_mode)) {
    if (looked) claim_ = Claim::NotAFile;
    ::close(fd);
    return;
  }
  int locked = 0;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    claim_ = errno == EWOULDBLOCK ? Claim::AlreadyRunning : Claim::Unchecked;
    ::close(fd);
    return;
  }
  lock_fd_ = fd;
  claim_ = Claim::First;
  socket_fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket_fd_ < 0) return;
  sockaddr_un address{};
  const socklen_t length = abstract_address(address_, address);
  if (::bind(socket_fd_, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    const bool taken = errno == EADDRINUSE;
    ::close(socket_fd_);
    socket_fd_ = -1;  // the lock still guards the folder; the window just cannot be raised
    // The name is the kernel's, held by a live process and by no file: a copy still listens on
    // this folder though its lock file is gone (the folder deleted and made again under it).
    if (taken) {
      ::close(lock_fd_);
      lock_fd_ = -1;
      claim_ = Claim::AlreadyRunning;
    }
  }
}

std::filesystem::path SingleInstance::lock_path(const std::filesystem::path& folder) {
  return folder / kLockName;
}

// The first process's socket is bound for as long as it runs.
bool SingleInstance::window_running(const std::filesystem::path& folder) {
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  const socklen_t length = abstract_address(socket_name(folder), address);
  const bool bound = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  ::close(fd);
  return bound;
}

SingleInstance::~SingleInstance() {
  if (socket_fd_ >= 0) ::close(socket_fd_);
  if (lock_fd_ >= 0) ::close(lock_fd_);  // closing drops the lock
}

bool SingleInstance::raise_requested() {
  if (socket_fd_ < 0) return false;
  bool asked = false;
  char message[16];
  for (;;) {
    const ssize_t got = ::recv(socket_fd_, message, sizeof message, 0);
    if (got < 0) break;
    if (std::string_view(message, static_cast<std::size_t>(got)) == kRaise) asked = true;
  }
  return asked;
}

bool SingleInstance::ask_to_raise() const {
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  const socklen_t length = abstract_address(address_, address);
  const bool sent =
      ::sendto(fd, kRaise.data(), kRaise.size(), 0, reinterpret_cast<const sockaddr*>(&address),
               length) == static_cast<ssize_t>(kRaise.size());
  ::close(fd);
  return sent;
}

}  // namespace dravelle::desktop
