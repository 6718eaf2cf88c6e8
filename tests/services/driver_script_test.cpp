// dravelle-sim scripting the social and advertising clients: the events as a script sees them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_settings.hpp"
#include "tests/support/harness.hpp"
#include "tests/support/sim_run.hpp"

namespace dravelle::test {
namespace {

// The events of a state line other than clicks, each as the driver printed it.
std::vector<std::string> printed_events(const std::string& line) {
  // Parses one state line and keeps the compact JSON text of its remaining events in printed
  // order, so the tests can compare whole strings.
  std::vector<std::string> out;
  const Json state = Json::parse(line);
  for (const auto& event : state["events"]) {
    // An event is known by the key it carries, so one holding either sound or keep_awake is
    // dropped whole.
    if (!event.contains("sound") && !event.contains("keep_awake")) out.push_back(event.dump());
  }
  return out;
}

TEST(DriverScript, ScriptsTheClientsAndTheOutcomeOfTheNextPost) {
  TempDir dir;
  // Each state command prints one line holding the events since the previous state, which is why
  // the script places one after every step that matters.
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
)",
                             "--seed 1");
  ASSERT_EQ(run.status, 0) << run.errors;
  // Five state commands give five lines, and the checks below index them, so a wrong count has to
  // end the test here.
  ASSERT_EQ(run.lines.size(), 5u);
  // The failed and the successful post must send this same request. Picture and link come from the
  // build settings, so the text follows the build, and the totals are 0 because the script records
  // no reps.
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
  // The error set by facebook-result shows up as a log line, with no message box after it.
  EXPECT_EQ(printed_events(run.lines[2]),
            (std::vector<std::string>{R"({"log":"facebook status: AUTHORISED"})", graph,
                                      R"({"log":"facebook post failed"})"}));
  // No facebook-result command comes before this second tap, so its success shows that the error
  // was used up by one post. No login is printed either, as the status is still AUTHORISED.
  EXPECT_EQ(printed_events(run.lines[3]),
            (std::vector<std::string>{
                R"({"facebook":"init"})", R"({"log":"facebook status: AUTHORISED"})", graph,
                R"({"message_box":"Your Record Have Been Posted To Facebook!"})"}));
  // The advert loaded at launch is shown only once the script has made its status Ready and a
  // frame has run.
  EXPECT_EQ(printed_events(run.lines[4]), std::vector<std::string>{R"({"ads":"show"})"});
}

TEST(DriverScript, FacebookResultTakesOkOrErrorOnly) {
  // In turn: no word, an unknown word, one word too many, and the right word in the wrong case.
  const char* const bad[] = {"facebook-result\n", "facebook-result maybe\n",
                             "facebook-result ok error\n", "facebook-result OK\n"};
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    TempDir dir;
    const SimRun run = run_sim(dir, line, "--seed 1");
    EXPECT_EQ(run.status, 2);
    // The message has to quote the accepted form, beyond the exit status of 2.
    EXPECT_NE(run.errors.find("facebook-result ok|error"), std::string::npos) << run.errors;
  }
  TempDir dir;
  // Both words are accepted, and a second command may replace the first before any post has used
  // it.
  EXPECT_EQ(run_sim(dir, "facebook-result ok\nfacebook-result error\n", "--seed 1").status, 0);
}

}  // namespace
}  // namespace dravelle::test
