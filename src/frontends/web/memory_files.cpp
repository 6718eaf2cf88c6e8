#include "frontends/web/memory_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace dravelle::web {

int MemoryFiles::rename(const char* from, const char* to) {
  // The in-memory file system keeps a file that a rename replaced in its name cache, where a
  // later look-up finds it again once the new file is unlinked. Unlinking the old one first
  // keeps the cache right; in memory, with one thread, nothing can see the gap.
  struct stat target {};
  struct stat source {};
  if (::lstat(from, &source) == 0 && ::lstat(to, &target) == 0 && !S_ISDIR(target.st_mode) &&
      (source.st_dev != target.st_dev || source.st_ino != target.st_ino)) {
    if (::unlink(to) != 0) return -1;
  }
  return posix_.rename(from, to);
}

int MemoryFiles::link(const char* from, const char* to) {
  // A copy that cannot replace an existing name is what the callers need of a second name.
  const int in = ::open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return -1;
  const int out = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    errno = error;
    return -1;
  }
  char buffer[16384];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0 || ::write(out, buffer, static_cast<std::size_t>(got)) != got) {
      ok = false;
      break;
    }
  }
  const int error = errno;
  ::close(in);
  if (::close(out) != 0) ok = false;
  if (!ok) {
    ::unlink(to);
    errno = error != 0 ? error : EIO;
    return -1;
  }
  return 0;
}

}  // namespace dravelle::web
