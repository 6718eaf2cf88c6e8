// Runs the dravelle-sim executable on a script, as a user would from the shell.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/harness.hpp"

namespace dravelle::test {

struct SimRun {
  int status = -1;                 // exit status, -1 when it did not exit normally
  std::string output;              // standard output, byte for byte
  std::vector<std::string> lines;  // standard output, a line each
  std::vector<Json> states;        // the same lines parsed; a line that is not JSON is discarded
  std::string errors;              // standard error
};

/// Runs the driver with `--data dir`, `flags` and `script` (written into `dir`).
SimRun run_sim(const TempDir& dir, const std::string& script, const std::string& flags = "");

/// Runs one driver for each script, all at the same time on the one data folder `data`, and
/// waits for every one; the scripts and outputs are kept in `work`. `while_running`, when given,
/// is called with the drivers' process ids once all have started, before the wait.
std::vector<SimRun> run_sims_at_once(
    const TempDir& work, const std::filesystem::path& data, const std::vector<std::string>& scripts,
    const std::function<void(const std::vector<pid_t>&)>& while_running = {});

}  // namespace dravelle::test
