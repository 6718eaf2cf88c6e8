#include "storage/atomic_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <utility>

#include "core/clock.hpp"
#include "core/date_time.hpp"
#include "storage/file_system.hpp"

namespace dravelle {
namespace {

// Every write has a temp file of its own, "savedata.ini.tmp-<pid>-<n>"; older versions of the
// app used the bare "savedata.ini.tmp". Both are leftovers once the lock is held.
constexpr std::string_view kTempSuffix = ".tmp";
// A damaged file is kept as "savedata.ini.bad-seq<NNNNNNNNN>-<YYYYMMDD-HHMMSS>" before it is
// replaced. The sequence number says which copies are newest, whatever the clock did; the time
// is there for people. Older versions of the app named copies by the time alone
// ("savedata.ini.bad-<YYYYMMDD-HHMMSS>-<NN>"), which sort before every numbered one, and kept one
// copy, "savedata.ini.bad", which is left alone.
constexpr std::string_view kSetAsideSuffix = ".bad";
constexpr std::string_view kSequenceMark = "seq";
constexpr int kSequenceDigits = 9;
constexpr std::size_t kSetAsideCopies = 5;
// Names tried before a write gives up: each one taken means a leftover or a racing writer.
constexpr int kNameAttempts = 64;

}  // namespace

AtomicWriter::AtomicWriter(FileSystem& files, std::filesystem::path path, const Clock& clock)
    : files_(files),
      directory_(path.parent_path()),
      path_(std::move(path)),
      temp_path_(path_.string() + std::string(kTempSuffix)),
      set_aside_path_(path_.string() + std::string(kSetAsideSuffix)),
      clock_(clock) {}

bool AtomicWriter::is_regular_file(const std::string& name) {
  struct stat info {};
  return files_.lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The names in the folder that start with `prefix` and are regular files, sorted.
std::vector<std::string> AtomicWriter::own_regular_files(std::string_view prefix) {
  std::vector<std::string> names;
  std::vector<std::string> found_names;
  if (files_.list_directory(directory_.c_str(), found_names) != 0) return names;
  for (std::string& name : found_names) {
    if (name.starts_with(prefix) && is_regular_file((directory_ / name).string())) {
      names.push_back(std::move(name));
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The regular files named after the save file and `suffix`, alone or followed by "-...", sorted:
// its temp files or its set-aside copies.
std::vector<std::string> AtomicWriter::own_copies(std::string_view suffix) {
  const std::string own = path_.filename().string() + std::string(suffix);
  std::vector<std::string> names = own_regular_files(own);
  std::erase_if(names, [&own](const std::string& name) {
    return name != own && !name.starts_with(own + "-");
  });
  return names;
}

// One past the highest sequence number under any set-aside name, whatever holds it.
std::uint64_t AtomicWriter::next_sequence() {
  const std::string prefix =
      path_.filename().string() + std::string(kSetAsideSuffix) + "-" + std::string(kSequenceMark);
  std::vector<std::string> names;
  std::uint64_t highest = 0;
  if (files_.list_directory(directory_.c_str(), names) != 0) return highest + 1;
  for (const std::string& name : names) {
    if (!name.starts_with(prefix)) continue;
    const char* first = name.data() + prefix.size();
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(first, name.data() + name.size(), value);
    if (error == std::errc() && end - first == kSequenceDigits) highest = std::max(highest, value);
  }
  return highest + 1;
}

// Keeps the file about to be replaced under a name of its own. A second name, unlike a rename,
// never leaves the file missing; a name that is taken, by a copy or by anything else, is passed
// over, never written.
bool AtomicWriter::set_aside() {
  static const double earliest = from_civil(CivilTime{1, 1, 1, 0, 0, 0.0}).days;
  static const double latest = from_civil(CivilTime{9999, 12, 31, 23, 59, 59.0}).days;
  const CivilTime now = to_civil(DateTime{std::clamp(clock_.now().days, earliest, latest)});
  std::uint64_t sequence = next_sequence();
  bool kept = false;
  for (int attempt = 0; attempt < kNameAttempts && !kept; ++attempt, ++sequence) {
    std::array<char, 64> suffix{};
    std::snprintf(suffix.data(), suffix.size(), "-%s%0*llu-%04d%02d%02d-%02d%02d%02d",
                  std::string(kSequenceMark).c_str(), kSequenceDigits,
                  static_cast<unsigned long long>(sequence), now.year, now.month, now.day, now.hour,
                  now.minute, static_cast<int>(now.second));
    const std::string name = set_aside_path_ + suffix.data();
    if (files_.link(path_.c_str(), name.c_str()) == 0) {
      kept = true;
    } else if (errno == ENOENT) {
      return true;  // the file is gone: nothing to keep
    } else if (errno != EEXIST) {
      return false;
    }
  }
  // The second name must be on disk before the rename takes the first, or a power cut
  // between the two loses the old bytes.
  if (!kept || !sync_directory()) return false;
  remove_oldest_set_aside_copies();
  return true;
}

// By name, which is by sequence number: the oldest go first.
void AtomicWriter::remove_oldest_set_aside_copies() {
  const std::string prefix = path_.filename().string() + std::string(kSetAsideSuffix) + "-";
  const std::vector<std::string> copies = own_regular_files(prefix);
  for (std::size_t i = 0; i + kSetAsideCopies < copies.size(); ++i) {
    (void)files_.unlink((directory_ / copies[i]).c_str());
  }
}

// A temp file that no one else can have open: a new name, created exclusively, never through a
// symlink. A name that is taken, whatever holds it, is passed over.
int AtomicWriter::create_temp(std::string& name) {
  constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  const std::string prefix = temp_path_ + "-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = prefix + std::to_string(temp_serial_++);
    const int fd = files_.open(name.c_str(), kCreate, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Only regular files go, whatever else holds such a name is not ours.
void AtomicWriter::sweep_temps() {
  for (const std::string& name : own_copies(kTempSuffix)) {
    (void)files_.unlink((directory_ / name).c_str());
  }
}

// A leftover under one of those names that is not a regular file is not ours to remove.
bool AtomicWriter::remove_set_aside_copies() {
  for (const std::string& name : own_copies(kSetAsideSuffix)) {
    if (files_.unlink((directory_ / name).c_str()) != 0 && errno != ENOENT) return false;
  }
  return true;
}

bool AtomicWriter::write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = files_.write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

bool AtomicWriter::sync_directory() {
  const int fd = files_.open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool synced = files_.fsync(fd) == 0;
  return files_.close(fd) == 0 && synced;
}

Replaced AtomicWriter::replace(std::string_view bytes, KeepOld keep_old, ino_t& inode) {
  return replace(std::span<const std::string_view>(&bytes, 1), keep_old, inode);
}

Replaced AtomicWriter::replace(std::span<const std::string_view> pieces, KeepOld keep_old,
                               ino_t& inode) {
  std::string temp;
  const auto fail = [this, &temp](bool temp_exists) {
    const int error = errno;
    if (temp_exists) (void)files_.unlink(temp.c_str());
    errno = error;
    return Replaced::No;
  };
  const int fd = create_temp(temp);
  if (fd < 0) return fail(false);
  struct stat written {};
  bool ok = true;
  for (const std::string_view piece : pieces) ok = ok && write_all(fd, piece);
  ok = ok && files_.fsync(fd) == 0 && files_.fstat(fd, &written) == 0;
  if (files_.close(fd) != 0 || !ok) return fail(true);

  if (keep_old == KeepOld::Yes && !set_aside()) return fail(true);
  if (files_.rename(temp.c_str(), path_.c_str()) != 0) return fail(true);
  inode = written.st_ino;
  return sync_directory() ? Replaced::Yes : Replaced::NotSynced;
}

}  // namespace dravelle
