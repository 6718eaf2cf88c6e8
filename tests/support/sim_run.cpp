/*
 * Runs the driver executable on script text and gathers its exit status, output and errors into a
 * SimRun. One path goes through a shell pipe for a single run; the other forks a process for each
 * script so that several overlap on one data folder. Both write the script to disk first, take
 * stderr from a file and end in the same splitting of stdout into lines and parsed states.
 */
#include "tests/support/sim_run.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace dravelle::test {

namespace {

// Text after the last newline still counts as a line, while a closing newline adds no empty one:
// "a\nb\n" and "a\nb" both give two lines.
void split_output(SimRun& run) {
  const std::string& out = run.output;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    // Without a newline, end is npos and the count is huge; substr cuts it to what is left.
    run.lines.push_back(out.substr(start, end - start));
    // The false argument turns exceptions off, so a line that is not JSON comes back discarded and
    // is kept in lines only.
    Json state = Json::parse(run.lines.back(), nullptr, false);
    if (!state.is_discarded()) run.states.push_back(std::move(state));
    start = end == std::string::npos ? out.size() : end + 1;
  }
}

}  // namespace

std::vector<SimRun> run_sims_at_once(
    const TempDir& work, const std::filesystem::path& data, const std::vector<std::string>& scripts,
    const std::function<void(const std::vector<pid_t>&)>& while_running) {
  std::vector<pid_t> children;
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    const std::string name = "driver" + std::to_string(i);
    const auto script_path = work.path() / (name + ".sim");
    write_file(script_path, scripts[i]);
    const auto out_path = work.path() / (name + ".out");
    const auto err_path = work.path() / (name + ".err");
    const pid_t child = ::fork();
    if (child == 0) {
      if (std::freopen(out_path.c_str(), "w", stdout) == nullptr ||
          std::freopen(err_path.c_str(), "w", stderr) == nullptr) {
        ::_exit(127);
      }
      ::execl(DRAVELLE_SIM_EXE, DRAVELLE_SIM_EXE, "--data", data.c_str(), script_path.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    children.push_back(child);
  }
  // No child has been waited for yet, so even one that has already ended keeps its process id
  // during this call.
  if (while_running) while_running(children);
  std::vector<SimRun> runs(scripts.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    int raw = 0;
    // A failed fork left -1 here, which waitpid would take to mean whichever child ends first;
    // such a run keeps status -1.
    if (children[i] > 0 && ::waitpid(children[i], &raw, 0) == children[i]) {
      runs[i].status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    const std::string name = "driver" + std::to_string(i);
    runs[i].output = read_file(work.path() / (name + ".out"));
    runs[i].errors = read_file(work.path() / (name + ".err"));
    split_output(runs[i]);
  }
  return runs;
}

SimRun run_sim(const TempDir& dir, const std::string& script, const std::string& flags) {
  const auto script_path = dir.path() / "script.sim";
  const auto err_path = dir.path() / "stderr.txt";
  write_file(script_path, script);
  // The shell splits flags into words, so "--seed 3" arrives as two arguments.
  const std::string command = std::string(DRAVELLE_SIM_EXE) + " --data " + dir.path().string() +
                              " " + flags + " " + script_path.string() + " 2>" + err_path.string();
  SimRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::string out;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // The pipe is read to its end before this wait, since a driver blocked on a full pipe would
  // never exit. Only afterwards is the stderr file complete.
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.output = out;
  split_output(run);
  run.errors = read_file(err_path);
  return run;
}

}  // namespace dravelle::test
