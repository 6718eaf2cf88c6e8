// dravelle-sim as a user runs it: a script in, JSON state lines out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/date_time.hpp"
#include "tests/support/harness.hpp"
#include "tests/support/sim_run.hpp"
#include "tools/sim/simulator.hpp"

namespace dravelle::test {
namespace {

// The prompt opened by the tap is answered with 15, which places the user at progress 112. The
// save must then hold the two keys that answer writes and nothing else.
TEST(Driver, FitnessTestThroughAScript) {
  TempDir dir;
  const SimRun run = run_sim(dir, R"(# a fresh install
clock 2026-12-23 08:30:00
frames 15
tap 320 500   # Training
frames 1
prompt-answer 15
frames 1
state
)",
                             "--seed 7");
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.states.size(), 1u);
  const Json& state = run.states[0];
  // 15 + 1 + 1 frames: the tap and the prompt's answer take no frame of their own.
  EXPECT_EQ(state["frame"], 17);
  EXPECT_EQ(state["room"], "rm_training");
  EXPECT_EQ(state["controllers"], Json::parse(R"(["oControl","training_control"])"));
  EXPECT_EQ(state["globals"]["progress"], 112);
  EXPECT_EQ(state["save"], Json::parse(R"({"save1":{"Firsttime":"0","Progress":"112"}})"));
  EXPECT_TRUE(draws_text(state["draw"], "7x"));
  const auto prompts = events_with(state["events"].get<std::vector<Json>>(), "prompt");
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0]["prompt"]["default"], 10);
}

// The launch is put off until the first command that is not a clock line. The launch time is read
// back through the "nextworkout" global, which falls back to the clock when no save file exists.
TEST(Driver, ClockLinesBeforeTheFirstOtherCommandSetTheLaunchTime) {
  // A first launch with no save file shows the launch time as the next training day.
  const double kDefault = from_civil(CivilTime{2026, 1, 1, 9, 0, 0.0}).days;
  const double kMarch5 = from_civil(CivilTime{2027, 3, 5, 10, 0, 0.0}).days;
  struct Row {
    const char* name;
    const char* script;
    double launch;
  };
  // In the last two rows "frames 0" runs no frame, yet it is a command and so launches the app at
  // the default time. The March clock line after it moves the time but not the value already read;
  // a relaunch is needed to read it again.
  const Row rows[] = {
      {"no clock line: the driver's default time", "state\n", kDefault},
      {"a leading clock line", "clock 2027-03-05 10:00:00\nstate\n", kMarch5},
      {"the last of several leading clock lines",
       "clock 2027-03-04 05:06:07\nclock 2027-03-05 10:00:00\nstate\n", kMarch5},
      {"comments and blank lines launch nothing",
       "# first launch\n\nclock 2027-03-05 10:00:00\nstate\n", kMarch5},
      {"a clock line after another command is too late for the launch",
       "frames 0\nclock 2027-03-05 10:00:00\nstate\n", kDefault},
      {"a relaunch starts at the clock of its own time",
       "frames 0\nclock 2027-03-05 10:00:00\nrelaunch\nstate\n", kMarch5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A folder for each row: a save left by another row could hold a next training day of its own
    // and hide the clock's.
    TempDir dir;
    const SimRun run = run_sim(dir, row.script);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.states.size(), 1u);
    EXPECT_DOUBLE_EQ(run.states[0]["globals"]["nextworkout"].get<double>(), row.launch);
  }
}

// Three states with one tap between the first two: the launch events belong to the first, the
// click to the second, and the third has nothing left to show.
TEST(Driver, StateLineCarriesEveryGlobalAndOnlyNewEvents) {
  TempDir dir;
  const SimRun run = run_sim(dir, "state\ntap 1 1\nframes 1\nstate\nstate\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.states.size(), 3u);
  const Json& first = run.states[0];
  // A launch alone writes no save file, and a file that does not exist is shown as null, not as an
  // empty object.
  EXPECT_EQ(first["save"], nullptr);
  // Launch: the start screen keeps the display awake, then the advertising controller sets up.
  std::vector<Json> launch_events;
  for (const Json& event : first["events"]) {
    // An advertising event is cut down to its "ads" value, so its other fields are free to change;
    // the rest are compared whole.
    launch_events.push_back(event.contains("ads") ? Json{{"ads", event["ads"]}} : event);
  }
  EXPECT_EQ(
      launch_events,
      (std::vector<Json>{Json::parse(R"({"keep_awake":true})"), Json::parse(R"({"ads":"init"})"),
                         Json::parse(R"({"ads":"banner"})"), Json::parse(R"({"ads":"load"})")}));
  std::vector<std::string> names;
  for (const auto& [name, value] : first["globals"].items()) names.push_back(name);
  // The vectors are compared in order, so a global that is added, renamed or moved fails here too.
  EXPECT_EQ(names, (std::vector<std::string>{"title", "progress", "level", "set1", "set2", "set3",
                                             "display", "set", "dailytotal", "total",
                                             "daysfollowed", "nextworkout", "firsttime",
                                             "beginningset", "inter", "AskedForLogin"}));
  EXPECT_EQ(run.states[1]["events"], Json::parse(R"([{"sound":"snd_click"}])"));
  EXPECT_EQ(run.states[2]["events"], Json::array());
}

TEST(Driver, StateFieldsAreTheWholeLineWithTheOthersTakenOut) {
  // STATE marks the two places where each run puts its own state command. The rest of the script
  // and the seed stay the same, so the runs can differ only in what they print.
  const std::string script = R"(frames 15
tap 320 500
frames 1
prompt-answer 8
frames 1
STATE
tap 320 750
frames 16
STATE
)";
  const auto with = [&script](const std::string& state) {
    std::string text = script;
    // The search goes on from where the replacement starts. That ends only because the
    // replacements are in lower case and never contain "STATE" themselves.
    for (std::size_t at = 0; (at = text.find("STATE", at)) != std::string::npos;) {
      text.replace(at, 5, state);
    }
    TempDir dir;
    return run_sim(dir, text, "--seed 3");
  };
  const SimRun whole = with("state");
  ASSERT_EQ(whole.status, 0) << whole.errors;
  ASSERT_EQ(whole.lines.size(), 2u);
  // The third choice names "draw" twice and ahead of "frame": the line must still show each once,
  // in the order of the whole line, so {"frame":...,"draw":...}.
  const std::vector<std::vector<std::string>> choices = {
      {"save"}, {"events", "room"}, {"draw", "frame", "draw"}, {"controllers", "globals", "save"}};
  for (const auto& fields : choices) {
    std::string names;
    for (const std::string& field : fields) names += " " + field;
    SCOPED_TRACE(names);
    const SimRun part = with("state" + names);
    ASSERT_EQ(part.status, 0) << part.errors;
    // The loop below indexes both runs by the same line number, so a difference in length has to
    // stop the test here.
    ASSERT_EQ(part.lines.size(), whole.lines.size());
    for (std::size_t line = 0; line < whole.lines.size(); ++line) {
      auto kept = StateJson::parse(whole.lines[line]);
      for (const std::string& key : Simulator::state_fields()) {
        if (std::find(fields.begin(), fields.end(), key) == fields.end()) kept.erase(key);
      }
      // Text is compared, not parsed values, so the order of the fields and the form of the
      // numbers count as well.
      EXPECT_EQ(part.lines[line], dump_line(kept)) << "line " << line + 1;
    }
  }
  // The events since the previous state are taken even by a state that does not show them.
  const SimRun taken = with("state room\nstate events");
  ASSERT_EQ(taken.status, 0) << taken.errors;
  ASSERT_EQ(taken.states.size(), 4u);
  EXPECT_EQ(taken.states[1], Json::parse(R"({"events":[]})"));
}

// A script that never asks for its state keeps only the newest events, and the next state says
// how many older ones it dropped; a state with nothing dropped has no such field.
TEST(Driver, EventsBetweenStatesAreBoundedAndTheDroppedOnesCounted) {
  constexpr int kTaps = 12'000;  // each one click, more than the driver keeps
  // This first state takes the launch events, so what follows holds clicks alone and the sum below
  // can be exact.
  std::string script = "frames 1\nstate\n";
  for (int i = 0; i < kTaps; ++i) script += "tap 10 10\nframes 1\n";
  script += "state\nframes 1\nstate\n";
  TempDir dir;
  const SimRun run = run_sim(dir, script, "--seed 1");
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.states.size(), 3u);
  EXPECT_FALSE(run.states[0].contains("events_dropped"));
  const Json& flood = run.states[1];
  const auto events = flood["events"].get<std::vector<Json>>();
  ASSERT_TRUE(flood.contains("events_dropped"));
  const std::size_t dropped = flood["events_dropped"].get<std::size_t>();
  EXPECT_GT(dropped, 0u);
  // Kept and dropped together must make 12,000: an event lost without being counted, or counted
  // twice, breaks the sum.
  EXPECT_EQ(events.size() + dropped, static_cast<std::size_t>(kTaps));
  EXPECT_EQ(events_with(events, "sound").size(), events.size())
      << "the newest are kept: all clicks";
  const auto keys = [](const Json& state) {
    std::vector<std::string> names;
    for (const auto& item : state.items()) names.push_back(item.key());
    return names;
  };
  // The optional field comes after "events", so the fields before it keep their places whether or
  // not something was dropped.
  EXPECT_EQ(keys(flood), (std::vector<std::string>{"frame", "room", "controllers", "globals",
                                                   "save", "draw", "events", "events_dropped"}))
      << "the field is added at the end";
  EXPECT_FALSE(run.states[2].contains("events_dropped")) << "counted once";
  EXPECT_TRUE(run.states[2]["events"].empty());
}

// The driver keeps the save's part of the state between states; it must still show every change:
// the app's own writes, another program's edit, a deleted file, a relaunch.
TEST(Driver, StateShowsTheSaveFileAsItIsNow) {
  TempDir dir;
  write_file(dir.save_path(), "[save1]\nDay=2\n");
  Simulator sim(dir.path(), SystemKind::Other, 1);
  // Goes through the state line, as the driver prints it, so each call uses and refreshes the kept
  // part. Asking twice in a row below checks that an unchanged file reads the same the second
  // time.
  const auto save_of = [&sim] { return Json::parse(sim.state_line())["save"]; };
  EXPECT_EQ(save_of(), Json::parse(R"({"save1":{"Day":"2"}})"));
  EXPECT_EQ(save_of(), Json::parse(R"({"save1":{"Day":"2"}})"));
  {
    SaveFile file = sim.app().storage().open();
    file.set_total(5);
    // Checked at once, so that a failed write is reported as such and not as a stale state.
    ASSERT_EQ(file.close(), WriteResult::Ok);
  }
  EXPECT_EQ(save_of(), Json::parse(R"({"save1":{"Day":"2","Total":"5"}})"));
  // Written past the app, and as a whole new file: "Total" has to vanish along with the old "Day".
  write_file(dir.save_path(), "[save1]\nDay=33\n");
  EXPECT_EQ(save_of(), Json::parse(R"({"save1":{"Day":"33"}})"));
  std::filesystem::remove(dir.save_path());
  EXPECT_EQ(save_of(), nullptr);
  write_file(dir.save_path(), "[save1]\nDay=4\n");
  // The file is back before the relaunch, so the state must move from null to the new content and
  // not stay at the deleted file's.
  sim.relaunch();
  EXPECT_EQ(save_of(), Json::parse(R"({"save1":{"Day":"4"}})"));
  // The call above has just taken the events and no frame has run since, so both sides describe
  // the same moment.
  EXPECT_EQ(sim.state_line(), dump_line(sim.state())) << "the line is the object, byte for byte";
}

// The answer 30 stores progress 113. After the relaunch the file still says 113, while the global
// is back at 111 and the frame count at 0.
TEST(Driver, RelaunchKeepsTheSaveFileAndStartsAgain) {
  TempDir dir;
  const SimRun run = run_sim(dir, R"(frames 15
tap 320 500
frames 1
prompt-answer 30
frames 1
relaunch
state
)");
  ASSERT_EQ(run.status, 0) << run.errors;
  const Json& state = run.states.back();
  EXPECT_EQ(state["frame"], 0);
  EXPECT_EQ(state["room"], "rm_start");
  EXPECT_EQ(state["save"]["save1"]["Progress"], "113");
  EXPECT_EQ(state["globals"]["progress"], 111) << "global state starts afresh";
}

TEST(Driver, ClockMovesOnAThirtiethOfASecondAFrame) {
  TempDir dir;
  // The frames command launches the app at 23:59:59; 30 frames of 1/30 s add one second, and the
  // relaunch reads the clock at 00:00:00 on the 24th. The date has to roll over, and the
  // thirtieths must add up without visible rounding error.
  const SimRun run = run_sim(dir, "clock 2026-12-23 23:59:59\nframes 30\nrelaunch\nstate\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  // Launch read the clock after 30 frames: exactly midnight.
  EXPECT_DOUBLE_EQ(run.states[0]["globals"]["nextworkout"].get<double>(),
                   from_civil(CivilTime{2026, 12, 24, 0, 0, 0.0}).days);
}

TEST(Driver, MalformedLinesStopWithStatusTwoNamingTheLine) {
  struct Row {
    const char* name;
    const char* script;
    const char* message;
  };
  const Row rows[] = {
      {"unknown command", "frames 1\njump 3\n", "line 2: unknown command 'jump'"},
      {"frames without a number", "frames x\n", "line 1:"},
      {"frames below zero", "frames -1\n", "line 1: frames N needs N from 0 to 2592000"},
      {"frames beyond a day", "frames 1\nframes 2592001\n", "line 2: frames N needs N from 0"},
      {"frames beyond an int", "frames 99999999999\n", "line 1: frames N needs N from 0"},
      {"tap with one coordinate", "tap 3\n", "line 1: expected: tap X Y"},
      {"bad clock", "clock 2026-13-01 00:00:00\n", "line 1: expected: clock"},
      {"answer with no prompt", "prompt-answer 3\n", "line 1: prompt-answer: no prompt is open"},
      {"cancel with no prompt", "# comment\n\nprompt-cancel\n", "line 3:"},
      {"state with a field it does not have", "state room colour\n",
       "line 1: state: no field 'colour'; the fields are frame room"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const SimRun run = run_sim(dir, row.script);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find(row.message), std::string::npos) << run.errors;
  }
}

TEST(Driver, AskedForHelpPrintsTheUsageAndSucceeds) {
  for (const char* flag : {"--help", "-h"}) {
    SCOPED_TRACE(flag);
    TempDir dir;
    // The script is valid and asks for a state, so an empty list of states shows that the flag
    // came first.
    const SimRun run = run_sim(dir, "frames 1\nstate\n", flag);
    EXPECT_EQ(run.status, 0);
    // The next check reads the first line, which must exist.
    ASSERT_FALSE(run.lines.empty());
    EXPECT_TRUE(run.lines.front().starts_with("usage: dravelle-sim --data DIR"))
        << run.lines.front();
    EXPECT_TRUE(run.states.empty()) << "the script is not run";
    EXPECT_TRUE(run.errors.empty()) << run.errors;
  }
}

}  // namespace
}  // namespace dravelle::test
