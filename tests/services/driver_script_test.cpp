// dravelle-sim scripting the social and advertising clients: the events as a script sees them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "build_settings.hpp"
#include "tests/support/harness.hpp"

namespace dravelle::test {
namespace {

struct SimRun {
  int status = -1;
  std::vector<std::string> lines;
  std::string errors;
};

SimRun run_sim(const TempDir& dir, const std::string& script) {
  const auto script_path = dir.path() / "script.sim";
  const auto err_path = dir.path() / "stderr.txt";
  write_file(script_path, script);
  const std::string command = std::string(DRAVELLE_SIM_EXE) + " --data " + dir.path().string() +
                              " --seed 1 " + script_path.string() + " 2>" + err_path.string();
  SimRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::string out;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    run.lines.push_back(out.substr(start, end - start));
    start = end == std::string::npos ? out.size() : end + 1;
  }
  run.errors = read_file(err_path);
  return run;
}

// The events of a state line other than clicks, each as the driver printed it.
std::vector<std::string> printed_events(const std::string& line) {
  std::vector<std::string> out;
  const Json state = Json::parse(line);
  for (const auto& event : state["events"]) {
    if (!event.contains("sound") && !event.contains("keep_awake")) out.push_back(event.dump());
  }
  return out;
}

TEST(DriverScript, ScriptsTheClientsAndTheOutcomeOfTheNextPost) {
  TempDir dir;
  const SimRun run = run_sim(dir, R"(state          # launch
frames 15
tap 320 710    # Record
frames 16
facebook IDLE
tap 320 750    # Facebook
frames 2       # the tap's frame, then the first poll
state          # a login is asked for
facebook AUTHORISED
facebook-result error
frames 30
state          # posted, failed, no confirmation
tap 320 750
frames 2
state          # the next one succeeds again
ads Ready
frames 1
state
)");
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), 5u);
  const std::string graph =
      R"({"graph":{"path":"me/feed","method":"POST","fields":{"message":"I have done a total of 0 reps of butt workout in 0 training days.","picture":")" +
      std::string(build::kPostPicture) + R"(","link":")" + std::string(build::kPostLink) +
      R"(","name":"Korvessa","caption":"Tamblin","description":"Download our Korvessa Mobile App and Get Sexy Butt Fast!"}}})";
  EXPECT_EQ(
      printed_events(run.lines[0]),
      (std::vector<std::string>{
          R"({"ads":"init","banner":"other-banner-unit","interstitial":"other-interstitial-unit"})",
          R"({"ads":"banner"})", R"({"ads":"load"})"}));
  EXPECT_EQ(
      printed_events(run.lines[1]),
      (std::vector<std::string>{R"({"facebook":"init"})", R"({"log":"facebook status: IDLE"})",
                                R"({"facebook":"login","permissions":["publish_stream"]})"}));
  EXPECT_EQ(printed_events(run.lines[2]),
            (std::vector<std::string>{R"({"log":"facebook status: AUTHORISED"})", graph,
                                      R"({"log":"facebook post failed"})"}));
  EXPECT_EQ(printed_events(run.lines[3]),
            (std::vector<std::string>{
                R"({"facebook":"init"})", R"({"log":"facebook status: AUTHORISED"})", graph,
                R"({"message_box":"Your Record Have Been Posted To Facebook!"})"}));
  EXPECT_EQ(printed_events(run.lines[4]), std::vector<std::string>{R"({"ads":"show"})"});
}

TEST(DriverScript, FacebookResultTakesOkOrErrorOnly) {
  const char* const bad[] = {"facebook-result\n", "facebook-result maybe\n",
                             "facebook-result ok error\n", "facebook-result OK\n"};
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    TempDir dir;
    const SimRun run = run_sim(dir, line);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("facebook-result ok|error"), std::string::npos) << run.errors;
  }
  TempDir dir;
  EXPECT_EQ(run_sim(dir, "facebook-result ok\nfacebook-result error\n").status, 0);
}

}  // namespace
}  // namespace dravelle::test
