#include "frontends/web/browser_files.hpp"

#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

// Files travel as bytes: the page stores them in a text form that gives back every byte as it went
// in, a damaged file's too.
// clang-format off
EM_JS(int, page_store_put, (const char* key, const unsigned char* data, int size), {
  return DravellePage.storePut(UTF8ToString(key), HEAPU8.subarray(data, data + size)) ? 1 : 0;
});
EM_JS(int, page_store_remove, (const char* key), {
  return DravellePage.storeRemove(UTF8ToString(key)) ? 1 : 0;
});
// The bytes stored under `from` go to `to` and `from` is removed; on failure nothing changed.
EM_JS(int, page_store_move, (const char* from, const char* to, const unsigned char* data, int size), {
  return DravellePage.storeMove(UTF8ToString(from), UTF8ToString(to),
                                HEAPU8.subarray(data, data + size)) ? 1 : 0;
});
EM_JS(int, page_store_settled, (), { return DravellePage.storeSettled() ? 1 : 0; });
// 0 while the durable copy is on its way, 1 when it has no room, 2 when there is no durable
// store to write, 3 for any other failure.
EM_JS(int, page_store_failure, (), { return DravellePage.storeFailure(); });
EM_JS(char*, page_store_names, (const char* prefix), {
  const text = DravellePage.storeNames(UTF8ToString(prefix)).join("\n");
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
// The bytes stored under `key` in a buffer from malloc that the caller frees, their count in
// `size`; null and -1 when they cannot be read.
EM_JS(unsigned char*, page_store_get, (const char* key, int* size), {
  const bytes = DravellePage.storeGet(UTF8ToString(key));
  if (bytes === null) {
    HEAP32[size >> 2] = -1;
    return 0;
  }
  const out = _malloc(Math.max(1, bytes.length));
  HEAPU8.set(bytes, out);
  HEAP32[size >> 2] = bytes.length;
  return out;
});
// clang-format on

namespace dravelle::web {
namespace {

bool read_file(const char* path, std::string& bytes) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes.clear();
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      // close may overwrite errno, and rename and link look at it after store fails, so the read's
      // own error is put back.
      const int error = errno;
      ::close(fd);
      errno = error;
      return false;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return ::close(fd) == 0;
}

bool write_file(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && ok;
}

}  // namespace

BrowserFiles::BrowserFiles(std::string directory, std::string prefix)
    : directory_(std::move(directory)), prefix_(std::move(prefix)) {}

std::vector<std::string> BrowserFiles::restore() {
  std::vector<std::string> failed;
  (void)MemoryFiles::make_directories(directory_.c_str());
  char* joined = page_store_names(prefix_.c_str());
  std::string_view names(joined);
  while (!names.empty()) {
    const std::size_t end = names.find('\n');
    const std::string name(names.substr(0, end));
    // At the last name find gives npos: substr has taken the rest, and the emptied view ends the
    // loop.
    names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
    if (name.empty() || name.find('/') != std::string::npos) continue;
    const std::string key = prefix_ + name;
    int size = -1;
    unsigned char* stored = page_store_get(key.c_str(), &size);
    if (stored == nullptr) {
      failed.push_back(name);
      continue;
    }
    const std::string bytes(reinterpret_cast<const char*>(stored), static_cast<std::size_t>(size));
    std::free(stored);
    // Written straight into the folder, not through rename or link, so restoring does not store
    // the same bytes again.
    if (!write_file(directory_ + "/" + name, bytes)) failed.push_back(name);
  }
  std::free(joined);
  return failed;
}

// With directory "/data" and prefix "dravelle/", "/data/a" gives "dravelle/a". "/database" fails
// the slash check, "/data/" has no name after the slash, and "/data/x/a" lies a level too deep:
// all three give an empty key, which callers take as "not stored".
std::string BrowserFiles::key_of(const char* path) const {
  const std::string_view p(path);
  if (p.size() <= directory_.size() + 1 || p.substr(0, directory_.size()) != directory_ ||
      p[directory_.size()] != '/') {
    return {};
  }
  const std::string_view name = p.substr(directory_.size() + 1);
  if (name.find('/') != std::string_view::npos) return {};
  return prefix_ + std::string(name);
}

bool BrowserFiles::store(const char* path, const std::string& key) {
  std::string bytes;
  if (!read_file(path, bytes)) return false;
  if (page_store_put(key.c_str(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<int>(bytes.size())) == 0) {
    // Only a refusal by the page sets ENOSPC here; a failed read keeps its own errno, so rename
    // and link try to free space only when space is the problem.
    errno = ENOSPC;
    return false;
  }
  return true;
}

bool BrowserFiles::settled() {
  return page_store_settled() != 0;
}

int BrowserFiles::settle_error() {
  switch (page_store_failure()) {
    case 0:
      return 0;
    case 1:
      return ENOSPC;
    case 2:
      return ENODEV;
    default:
      return EIO;
  }
}

bool BrowserFiles::move_stored(const char* from, const std::string& key, const char* to) {
  const std::string from_key = key_of(from);
  std::string bytes;
  if (from_key.empty() || !read_file(from, bytes) ||
      page_store_move(from_key.c_str(), key.c_str(),
                      reinterpret_cast<const unsigned char*>(bytes.data()),
                      static_cast<int>(bytes.size())) == 0) {
    errno = ENOSPC;
    return false;
  }
  // Recorded only once the page has moved the bytes; rename compares from_key with its target, and
  // make_room needs to_key and to_path.
  moved_ = Moved{from_key, key, to};
  return true;
}

// Needs moved_ set, with `key` equal to its from_key, as rename checks. The note overwrites the
// moved copy first, because that frees the space the new file needs. The folder still holds the
// full copy at to_path, so its bytes can be stored again under `key` if the new file does not fit
// even then.
bool BrowserFiles::make_room(const char* from, const std::string& key) {
  struct stat info {};
  const long long size = MemoryFiles::stat(moved_->to_path.c_str(), &info) == 0 ? info.st_size : -1;
  const std::string note =
      "The damaged copy of this file (" + std::to_string(size) +
      " bytes) did not fit in the browser's storage beside the new one, so only this note is "
      "kept in its place. The values that could be read from it are in the new file.\n";
  if (page_store_put(moved_->to_key.c_str(), reinterpret_cast<const unsigned char*>(note.data()),
                     static_cast<int>(note.size())) != 0 &&
      store(from, key)) {
    return true;
  }
  // The new file alone does not fit: the damaged copy goes back to where it was.
  std::string bytes;
  if (read_file(moved_->to_path.c_str(), bytes)) {
    (void)page_store_remove(moved_->to_key.c_str());
    (void)page_store_put(key.c_str(), reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<int>(bytes.size()));
  }
  (void)MemoryFiles::unlink(moved_->to_path.c_str());
  errno = ENOSPC;
  return false;
}

int BrowserFiles::rename(const char* from, const char* to) {
  const std::string key = key_of(to);
  // A set-aside copy that could only be moved leaves room for the file that replaces it.
  const bool after_move = moved_ && moved_->from_key == key;
  if (!key.empty() && !store(from, key) &&
      (errno != ENOSPC || !after_move || !make_room(from, key))) {
    moved_.reset();
    return -1;
  }
  moved_.reset();
  if (MemoryFiles::rename(from, to) != 0) return -1;
  const std::string old_key = key_of(from);
  // Removed last, so the bytes are already stored under the new key when the old one goes.
  if (!old_key.empty()) (void)page_store_remove(old_key.c_str());
  return 0;
}

int BrowserFiles::link(const char* from, const char* to) {
  struct stat seen {};
  // Checked before anything is stored, since store would overwrite the entry of an existing file
  // before the in-memory link could refuse the name.
  if (MemoryFiles::lstat(to, &seen) == 0) {
    errno = EEXIST;
    return -1;
  }
  const std::string key = key_of(to);
  moved_.reset();
  // A store with no room for a second copy of a large file keeps the one copy under the new key.
  if (!key.empty() && !store(from, key) && (errno != ENOSPC || !move_stored(from, key, to))) {
    return -1;
  }
  if (MemoryFiles::link(from, to) != 0) {
    const int error = errno;
    // The folder did not get the new name, so the storage is put back too: a moved copy returns to
    // its old key, and a plain second copy is just removed.
    if (moved_) {
      std::string bytes;
      if (read_file(from, bytes)) {
        (void)page_store_remove(key.c_str());
        (void)page_store_put(moved_->from_key.c_str(),
                             reinterpret_cast<const unsigned char*>(bytes.data()),
                             static_cast<int>(bytes.size()));
      }
      moved_.reset();
    } else if (!key.empty()) {
      (void)page_store_remove(key.c_str());
    }
    errno = error;
    return -1;
  }
  return 0;
}

int BrowserFiles::unlink(const char* path) {
  // If the in-memory unlink fails, the stored copy stays, so both sides still hold the file.
  if (MemoryFiles::unlink(path) != 0) return -1;
  const std::string key = key_of(path);
  if (!key.empty()) (void)page_store_remove(key.c_str());
  return 0;
}

}  // namespace dravelle::web
