// The names the app gives its own files in the data folder, in one table: a backup written there
// under one of them would replace the app's file, or its lock, with the user's backup.
#pragma once

#include <string_view>

namespace dravelle {

/// One name of the table: the name itself, or every name that starts with it.
struct FolderName {
  std::string_view name;
  bool prefix;
};

inline constexpr FolderName kFolderNames[] = {
    // The save file and every name made from it: its lock, temp files, set-aside copies and
    // replaced histories.
    {"savedata.ini", true},
    // The desktop's claim on the folder, one window per folder.
    {"instance.lock", false},
    // The desktop's reminders and every name made from them: lock, temp files, damaged copies.
    {"reminders.ini", true},
};

/// Whether `name` (a file name, no folder) is one the app uses in its data folder.
[[nodiscard]] constexpr bool is_own_folder_name(std::string_view name) {
  for (const FolderName& own : kFolderNames) {
    if (own.prefix ? name.starts_with(own.name) : name == own.name) return true;
  }
  return false;
}

}  // namespace dravelle
