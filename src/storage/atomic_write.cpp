#include "storage/atomic_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>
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
// ("savedata.ini.bad-<YYYYMMDD-HHMMSS>-<NN>"), which come before every numbered one, and kept one
// copy, "savedata.ini.bad", which is left alone.
constexpr std::string_view kSetAsideSuffix = ".bad";
// A history that a restore replaced is kept the same way under "savedata.ini.replaced-seq...":
// the user's own history, never pruned to make room for damaged copies.
constexpr std::string_view kReplacedSuffix = ".replaced";
// The actions a copy could not save at quit: "savedata.ini.pending-<YYYYMMDD-HHMMSS>-<pid>".
constexpr std::string_view kPendingSuffix = ".pending";
constexpr std::string_view kSequenceMark = "seq";
constexpr int kSequenceDigits = 9;
// Past this a sequence number was not counted up by the app but forged: it neither moves the
// next number (which must never wrap) nor counts as new.
constexpr std::uint64_t kMostSequence = 999'999'999'999'999'999ULL;
constexpr std::size_t kSetAsideCopies = 5;
// Names tried before a write gives up: each one taken means a leftover or a racing writer.
constexpr int kNameAttempts = 64;

// The sequence number in a copy's name after `prefix` ("savedata.ini.bad-seq"), followed by
// "-" or the end; nothing for an older version's name or a forged one.
std::optional<std::uint64_t> sequence_of(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size();
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end - first < kSequenceDigits || value > kMostSequence) {
    return std::nullopt;
  }
  if (end != last && *end != '-') return std::nullopt;
  return value;
}

}  // namespace

AtomicWriter::AtomicWriter(FileSystem& files, std::filesystem::path path, const Clock& clock)
    : files_(files),
      directory_(path.parent_path()),
      path_(std::move(path)),
      temp_path_(path_.string() + std::string(kTempSuffix)),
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

// One past the highest sequence number under any name of the kind, whatever holds it.
std::uint64_t AtomicWriter::next_sequence(std::string_view suffix) {
  const std::string prefix =
      path_.filename().string() + std::string(suffix) + "-" + std::string(kSequenceMark);
  std::vector<std::string> names;
  std::uint64_t highest = 0;
  if (files_.list_directory(directory_.c_str(), names) != 0) return highest + 1;
  for (const std::string& name : names) {
    if (const auto value = sequence_of(name, prefix)) highest = std::max(highest, *value);
  }
  return highest + 1;
}

// Keeps the file about to be replaced under a name of its own. A second name, unlike a rename,
// never leaves the file missing; a name that is taken, by a copy or by anything else, is passed
// over, never written.
bool AtomicWriter::set_aside(std::string_view kind) {
  static const double earliest = from_civil(CivilTime{1, 1, 1, 0, 0, 0.0}).days;
  static const double latest = from_civil(CivilTime{9999, 12, 31, 23, 59, 59.0}).days;
  const CivilTime now = to_civil(DateTime{std::clamp(clock_.now().days, earliest, latest)});
  std::uint64_t sequence = next_sequence(kind);
  bool kept = false;
  for (int attempt = 0; attempt < kNameAttempts && !kept; ++attempt, ++sequence) {
    std::array<char, 80> suffix{};
    std::snprintf(suffix.data(), suffix.size(), "-%s%0*llu-%04d%02d%02d-%02d%02d%02d",
                  std::string(kSequenceMark).c_str(), kSequenceDigits,
                  static_cast<unsigned long long>(sequence), now.year, now.month, now.day, now.hour,
                  now.minute, static_cast<int>(now.second));
    const std::string name = path_.string() + std::string(kind) + suffix.data();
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
  if (kind == kSetAsideSuffix) remove_oldest_set_aside_copies();
  return true;
}

// By sequence number, the oldest first: older versions' copies and forged numbers before every
// numbered one, then by name. Nine digits of a name sort as its number does, but ten do not.
void AtomicWriter::remove_oldest_set_aside_copies() {
  const std::string prefix = path_.filename().string() + std::string(kSetAsideSuffix) + "-";
  const std::string numbered = prefix + std::string(kSequenceMark);
  std::vector<std::string> copies = own_regular_files(prefix);
  const auto order = [&numbered](const std::string& name) {
    return std::pair(sequence_of(name, numbered).value_or(0), std::string_view(name));
  };
  std::sort(copies.begin(), copies.end(),
            [&order](const std::string& a, const std::string& b) { return order(a) < order(b); });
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
  for (const std::string_view kind : {kSetAsideSuffix, kReplacedSuffix, kPendingSuffix}) {
    for (const std::string& name : own_copies(kind)) {
      if (files_.unlink((directory_ / name).c_str()) != 0 && errno != ENOENT) return false;
    }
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
  return install(std::span<const std::string_view>(&bytes, 1), path_, keep_old, inode);
}

Replaced AtomicWriter::replace(std::span<const std::string_view> pieces, KeepOld keep_old,
                               ino_t& inode) {
  return install(pieces, path_, keep_old, inode);
}

Replaced AtomicWriter::place(std::string_view bytes, const std::string& name, ino_t& inode) {
  return install(std::span<const std::string_view>(&bytes, 1), directory_ / name, KeepOld::No,
                 inode);
}

std::vector<std::string> AtomicWriter::pending_files() {
  return own_copies(kPendingSuffix);
}

std::string AtomicWriter::pending_name() {
  static const double earliest = from_civil(CivilTime{1, 1, 1, 0, 0, 0.0}).days;
  static const double latest = from_civil(CivilTime{9999, 12, 31, 23, 59, 59.0}).days;
  const CivilTime now = to_civil(DateTime{std::clamp(clock_.now().days, earliest, latest)});
  std::array<char, 64> suffix{};
  std::snprintf(suffix.data(), suffix.size(), "-%04d%02d%02d-%02d%02d%02d-%ld", now.year, now.month,
                now.day, now.hour, now.minute, static_cast<int>(now.second),
                static_cast<long>(::getpid()));
  return path_.filename().string() + std::string(kPendingSuffix) + suffix.data();
}

Replaced AtomicWriter::install(std::span<const std::string_view> pieces,
                               const std::filesystem::path& target, KeepOld keep_old,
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

  if (keep_old != KeepOld::No &&
      !set_aside(keep_old == KeepOld::Yes ? kSetAsideSuffix : kReplacedSuffix)) {
    return fail(true);
  }
  if (files_.rename(temp.c_str(), target.c_str()) != 0) return fail(true);
  inode = written.st_ino;
  return sync_directory() ? Replaced::Yes : Replaced::NotSynced;
}

}  // namespace dravelle
