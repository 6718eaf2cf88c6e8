#include "frontends/desktop/services/backup_command.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "frontends/desktop/services/data_folder.hpp"
#include "frontends/desktop/services/local_clock.hpp"
#include "frontends/shared/backup_messages.hpp"
#include "storage/atomic_write.hpp"
#include "storage/backup.hpp"
#include "storage/file_system.hpp"
#include "storage/folder_names.hpp"
#include "storage/save_file.hpp"
#include "storage/save_keys.hpp"

namespace dravelle::desktop {
namespace {

namespace fs = std::filesystem;

// Every line the program prints starts in lower case after its name, the shared sentences too.
int say(std::FILE* to, std::string line, int status) {
  if (!line.empty() && line[0] >= 'A' && line[0] <= 'Z')
    line[0] = static_cast<char>(line[0] - 'A' + 'a');
  std::fprintf(to, "dravelle: %s\n", line.c_str());
  return status;
}

// What identifies one version of a file: any write to it moves its change time.
bool same_version(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Reads the open file from its start, never past what a backup may hold; false on an error.
bool read_all(int fd, std::string& bytes) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return false;
  bytes.assign(save_keys::kMaxFileSize + 1, '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return true;
}

// A backup file is read when it is a regular file, and never past what a backup may hold: a FIFO
// must not hang the command, a huge file must not fill the memory. It is read twice, and taken
// only when both reads and the file's status before, between and after them agree: a file that
// someone writes meanwhile gives a history torn between two versions.
bool read_backup(const fs::path& file, std::string& bytes, std::string& why) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat before {};
  if (fd < 0 || ::fstat(fd, &before) != 0) {
    why = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  if (!S_ISREG(before.st_mode)) {
    ::close(fd);
    why = "not a regular file";
    return false;
  }
  std::string again;
  struct stat between {};
  struct stat after {};
  const bool read = read_all(fd, bytes) && ::fstat(fd, &between) == 0 && read_all(fd, again) &&
                    ::fstat(fd, &after) == 0;
  if (!read) why = std::strerror(errno);
  ::close(fd);
  if (!read) return false;
  if (bytes != again || !same_version(before, between) || !same_version(between, after)) {
    why = "it changed while it was read";
    return false;
  }
  return true;
}

// Whether `target` is one of the app's own files in its data folder `folder`, however the path
// reaches that folder.
bool is_own_file(const fs::path& target, const fs::path& folder) {
  if (!is_own_folder_name(target.filename().string())) return false;
  struct stat parent {};
  struct stat data {};
  if (::stat(target.parent_path().c_str(), &parent) != 0 || ::stat(folder.c_str(), &data) != 0) {
    return false;
  }
  return parent.st_dev == data.st_dev && parent.st_ino == data.st_ino;
}

int export_to(SaveStorage& storage, const fs::path& file, const Clock& clock) {
  const auto text = storage.backup_text();
  if (!text) return say(stderr, "there is no training history to back up yet", 1);
  // Any history the app loads is backed up as it is: the limits of a restore are for files from
  // elsewhere.
  const auto inspected = inspect_saved(*text);
  if (!std::holds_alternative<BackupSummary>(inspected)) {
    return say(stderr,
               "the saved history is damaged and is not backed up as it is; the next training "
               "day keeps the damaged file aside and saves a clean one",
               1);
  }
  // Written where the user said and nowhere else: not through a symbolic link, not over
  // anything but a regular file, and crash-safe, so that an old backup there stays whole
  // until the new one is.
  const fs::path target = fs::absolute(file);
  if (is_own_file(target, storage.path().parent_path())) {
    return say(stderr,
               file.string() +
                   " is one of Dravelle's own files in its data folder; nothing "
                   "was written",
               1);
  }
  struct stat info {};
  if (::lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return say(stderr, file.string() + " is not a regular file; nothing was written", 1);
  }
  PosixFileSystem files;
  AtomicWriter writer(files, target, clock);
  ino_t inode = 0;
  if (writer.replace(*text, KeepOld::No, inode) != Replaced::Yes) {
    return say(stderr, "could not write " + file.string() + ": " + std::strerror(errno), 1);
  }
  const int days = std::get<BackupSummary>(inspected).days;
  const std::string count = std::to_string(days) + (days == 1 ? " training day" : " training days");
  return say(stdout, "backed up " + count + " to " + file.string(), 0);
}

int import_from(SaveStorage& storage, const fs::path& file) {
  std::string bytes;
  std::string why;
  if (!read_backup(file, bytes, why)) {
    return say(stderr, "could not read " + file.string() + " (" + why + "); nothing was changed",
               1);
  }
  const auto inspected = inspect_backup(bytes);
  if (const auto* refusal = std::get_if<BackupRefusal>(&inspected)) {
    return say(stderr, frontend::refusal_message(*refusal), 1);
  }
  if (storage.restore(bytes) != WriteResult::Ok) {
    return say(stderr,
               "could not save into " + storage.path().parent_path().string() +
                   " (another copy of Dravelle may be saving); nothing was changed",
               1);
  }
  return say(stdout, frontend::restored_message(std::get<BackupSummary>(inspected)), 0);
}

}  // namespace

std::optional<int> run_backup_command(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view command = argv[1];
  if (command != "--export" && command != "--import") return std::nullopt;
  if (argc != 3) return say(stderr, "usage: dravelle --export FILE | --import FILE", 1);
  std::string error;
  const std::optional<fs::path> folder = data_folder("Dravelle", "Dravelle", error);
  if (!folder) return say(stderr, "no data folder (" + error + ")", 1);
  const LocalClock clock;
  SaveStorage storage(*folder, clock);
  return command == "--export" ? export_to(storage, argv[2], clock) : import_from(storage, argv[2]);
}

}  // namespace dravelle::desktop
