#include "tests/support/sim_run.hpp"

#include <sys/wait.h>

#include <cstdio>

namespace dravelle::test {

SimRun run_sim(const TempDir& dir, const std::string& script, const std::string& flags) {
  const auto script_path = dir.path() / "script.sim";
  const auto err_path = dir.path() / "stderr.txt";
  write_file(script_path, script);
  const std::string command = std::string(DRAVELLE_SIM_EXE) + " --data " + dir.path().string() +
                              " " + flags + " " + script_path.string() + " 2>" + err_path.string();
  SimRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::string out;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.output = out;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    run.lines.push_back(out.substr(start, end - start));
    Json state = Json::parse(run.lines.back(), nullptr, false);
    if (!state.is_discarded()) run.states.push_back(std::move(state));
    start = end == std::string::npos ? out.size() : end + 1;
  }
  run.errors = read_file(err_path);
  return run;
}

}  // namespace dravelle::test
