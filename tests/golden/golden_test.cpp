// Golden traces: every script in scripts/ runs through the real driver, and its whole standard
// output and exit status must match the recorded trace byte for byte.
//
// A script's lines starting with "#@" hold the driver's flags; "--save NAME" there copies
// saves/NAME into the data folder as the save file before the run. Without --seed the run
// uses --seed 1, so that nothing depends on chance.
//
// With DRAVELLE_GOLDEN_RECORD=1 in the environment each test writes its trace instead of
// comparing: tests/golden/record.sh runs it so, and the flags are read here alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/sim_run.hpp"

namespace dravelle::test {
namespace {

const std::filesystem::path kGolden = DRAVELLE_GOLDEN_DIR;

std::vector<std::string> script_names() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kGolden / "scripts")) {
    if (entry.path().extension() == ".sim") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct RunSetup {
  std::string flags;
  std::string save;  // file name under saves/, or empty
};

RunSetup setup_of(const std::string& script) {
  RunSetup setup;
  std::istringstream lines(script);
  std::string line;
  bool seeded = false;
  while (std::getline(lines, line)) {
    if (!line.starts_with("#@")) continue;
    std::istringstream words(line.substr(2));
    std::string word;
    while (words >> word) {
      if (word == "--save") {
        words >> setup.save;
        continue;
      }
      seeded |= word == "--seed";
      setup.flags += (setup.flags.empty() ? "" : " ") + word;
    }
  }
  if (!seeded) setup.flags += (setup.flags.empty() ? "" : " ") + std::string("--seed 1");
  return setup;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

/// The trace file's form: standard output, then a line with the exit status.
std::string trace_of(const SimRun& run) {
  return run.output + "exit " + std::to_string(run.status) + "\n";
}

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, TraceIsUnchanged) {
  const std::string name = GetParam();
  const std::string script = read_file(kGolden / "scripts" / (name + ".sim"));
  ASSERT_FALSE(script.empty()) << "cannot read script " << name;
  const auto expected_path = kGolden / "expected" / (name + ".trace");
  const char* record = std::getenv("DRAVELLE_GOLDEN_RECORD");
  const bool recording = record != nullptr && std::string_view(record) == "1";
  ASSERT_TRUE(recording || std::filesystem::exists(expected_path))
      << "no trace for " << name << ": record it with tests/golden/record.sh " << name;

  const RunSetup setup = setup_of(script);
  TempDir dir;
  if (!setup.save.empty()) {
    const auto save = kGolden / "saves" / setup.save;
    ASSERT_TRUE(std::filesystem::exists(save)) << "no file saves/" << setup.save;
    write_file(dir.save_path(), read_file(save));
  }
  const SimRun run = run_sim(dir, script, setup.flags);
  const std::string actual = trace_of(run);
  if (recording) {
    write_file(expected_path, actual);
    std::cerr << "recorded " << name << " (exit " << run.status << ")\n";
    return;
  }
  const std::string expected = read_file(expected_path);
  if (actual == expected) return;

  const auto want = split_lines(expected);
  const auto got = split_lines(actual);
  std::size_t line = 0;
  while (line < want.size() && line < got.size() && want[line] == got[line]) ++line;
  const auto shown = [](const std::vector<std::string>& lines, std::size_t at) {
    return at < lines.size() ? lines[at] : std::string("<end of output>");
  };
  const std::string a = shown(want, line);
  const std::string b = shown(got, line);
  std::size_t column = 0;
  while (column < a.size() && column < b.size() && a[column] == b[column]) ++column;
  ADD_FAILURE() << "golden trace " << name << " differs at line " << line + 1 << ", column "
                << column + 1 << " (" << want.size() << " lines expected, " << got.size()
                << " run)\n"
                << "  expected: " << a << "\n"
                << "  actual:   " << b << "\n"
                << "driver stderr: " << run.errors << "\n"
                << "If the change is intended, re-record: tests/golden/record.sh " << name;
}

// A trace may leave the draw list out, but every screen that the traces reach has its draw list
// pinned in one of them, so that no change of look goes unseen.
TEST(GoldenTraces, EveryScreenTheyReachHasItsDrawListInOne) {
  std::set<std::string> reached;
  std::set<std::string> drawn;
  for (const std::string& name : script_names()) {
    std::istringstream lines(read_file(kGolden / "expected" / (name + ".trace")));
    std::string line;
    while (std::getline(lines, line)) {
      if (!line.starts_with("{")) continue;
      const Json state = Json::parse(line);
      if (!state.contains("controllers")) continue;
      for (const auto& controller : state["controllers"]) {
        reached.insert(controller.get<std::string>());
        if (state.contains("draw")) drawn.insert(controller.get<std::string>());
      }
    }
  }
  ASSERT_FALSE(reached.empty());
  for (const std::string& controller : reached) {
    EXPECT_TRUE(drawn.contains(controller))
        << controller << " has no trace that pins its draw list: give one of its scripts a whole"
        << " `state`";
  }
}

INSTANTIATE_TEST_SUITE_P(Driver, Golden, testing::ValuesIn(script_names()),
                         [](const testing::TestParamInfo<std::string>& row) {
                           std::string name = row.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace dravelle::test
