// The desktop's backup commands, which open no window: `dravelle --export FILE` writes the
// training history to FILE, and `dravelle --import FILE` replaces it with the history in FILE,
// which goes through the same checks as a restore in the browser. Each prints one line.
#pragma once

#include <optional>

namespace dravelle::desktop {

/// When the command line is `--export FILE` or `--import FILE`: runs it and gives the exit
/// status, 0 or 1. Nothing when it asks for neither, and the app runs.
[[nodiscard]] std::optional<int> run_backup_command(int argc, char** argv);

}  // namespace dravelle::desktop
