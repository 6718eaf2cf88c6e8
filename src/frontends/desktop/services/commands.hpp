// The desktop program's command line: what it does besides running the window, each without a
// display. The commands are one table, so that a new one is one row.
#pragma once

#include <optional>

namespace dravelle::desktop {

/// When the command line names a command (or is wrong): runs it and gives the exit status.
/// Nothing when it names none, and the app runs its window.
[[nodiscard]] std::optional<int> run_command(int argc, char** argv);

}  // namespace dravelle::desktop
