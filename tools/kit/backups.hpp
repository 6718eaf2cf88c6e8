// Files offered as backups of the training history that must be refused, for the storage's
// tests and the desktop command's alike.
#pragma once

#include <string>
#include <vector>

#include "storage/backup.hpp"

namespace dravelle::kit {

/// A file offered as a backup, and why it is refused.
struct RefusedBackup {
  const char* name;
  std::string bytes;
  BackupRefusal why;
};

/// Damaged, hostile and empty backups: cut short, NUL bytes, duplicate keys, values the loader
/// would not read, histories cut before a section or whose counts disagree, over 8 MiB, 40,000
/// days, nothing at all.
[[nodiscard]] std::vector<RefusedBackup> refused_backups();

}  // namespace dravelle::kit
