/*
 * Turns lines of text into calls on a simulator, through a table of named handlers that the
 * constructor fills and later callers can extend. A line loses its comment and is cut into words;
 * the first word picks the handler and the rest become its arguments. Handlers check and parse
 * those words before acting, and report bad input by throwing ScriptError. The loop over a whole
 * script turns the first such error into a message and status 2, so the lines after it do not run.
 */
#include "tools/sim/script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace dravelle {
namespace {

std::vector<std::string> split_words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // Blanks at the end of a line leave an empty span here; without this test "relaunch " would
    // gain an empty argument and fail its count check.
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

// A day of frames at 30 fps: more in one line is a typo, not a test, and would run for hours.
constexpr int kMostFramesALine = 30 * 86'400;

void expect_args(const std::vector<std::string>& args, std::size_t count, std::string_view usage) {
  if (args.size() != count) throw ScriptError{"expected: " + std::string(usage)};
}

DateTime parse_clock(const std::string& date, const std::string& time) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  const std::string both = date + " " + time;
  // The seventh conversion catches trailing text: a full match gives 6, and one more character
  // gives 7. The length tests reject unpadded fields such as "2024-1-5". The lower bounds matter
  // because %2d accepts a sign: "-1:00:00" has 8 characters and reads as hour -1.
  if (std::sscanf(both.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) !=
          6 ||
      date.size() != 10 || time.size() != 8 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 ||
      mi > 59 || s > 59 || y < 1 || h < 0 || mi < 0 || s < 0) {
    throw ScriptError{"expected: clock YYYY-MM-DD HH:MM:SS"};
  }
  return from_civil(CivilTime{y, mo, d, h, mi, static_cast<double>(s)});
}

}  // namespace

SocialStatus social_status_named(std::string_view word) {
  for (const SocialState state : {SocialState::Idle, SocialState::Waiting, SocialState::Authorised,
                                  SocialState::Denied, SocialState::Failed}) {
    if (word == social_state_name(state)) return SocialStatus::of(state);
  }
  // The match above is case-sensitive, so "idle" also ends here, as Waiting with "idle" kept as
  // its text.
  return SocialStatus{SocialState::Waiting, std::string(word)};
}

InterstitialStatus interstitial_status_named(std::string_view word) {
  constexpr std::pair<std::string_view, InterstitialStatus> kNames[] = {
      {"Idle", InterstitialStatus::Idle},     {"Loading", InterstitialStatus::Loading},
      {"Ready", InterstitialStatus::Ready},   {"Showing", InterstitialStatus::Showing},
      {"Closed", InterstitialStatus::Closed},
  };
  for (const auto& [name, status] : kNames) {
    if (word == name) return status;
  }
  return InterstitialStatus::Other;
}

// Reads into a long long so that values just beyond int can still be clamped: "3000000000" becomes
// 2147483647. Empty text, a leading '+' or space, and trailing characters as in "12x" throw.
int parse_int(std::string_view text, std::string_view what) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec == std::errc::result_out_of_range) {
    // Saturate, as a number prompt does with a number too large for an int.
    return text.starts_with('-') ? std::numeric_limits<int>::min()
                                 : std::numeric_limits<int>::max();
  }
  if (ec != std::errc() || ptr != end) {
    throw ScriptError{std::string(what) + " is not a whole number: '" + std::string(text) + "'"};
  }
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

double parse_number(std::string_view text, std::string_view what) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Unlike parse_int, a number too large for the type is an error here: "1e400" throws. from_chars
  // accepts "inf" and "nan", so the isfinite test is what keeps them out.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
    throw ScriptError{std::string(what) + " is not a number: '" + std::string(text) + "'"};
  }
  return value;
}

ScriptRunner::ScriptRunner(Simulator& simulator, std::ostream& out)
    : simulator_(simulator), out_(out) {
  add_command("clock", [](Simulator& sim, const auto& args) {
    expect_args(args, 2, "clock YYYY-MM-DD HH:MM:SS");
    sim.platform().set_clock(parse_clock(args[0], args[1]));
  });
  add_command("frames", [](Simulator& sim, const auto& args) {
    expect_args(args, 1, "frames N");
    const int count = parse_int(args[0], "N");
    // A count too large for int arrives clamped to the int maximum, which is above the limit of
    // 2,592,000, so it is refused and not run as a shorter count.
    if (count < 0 || count > kMostFramesALine) {
      throw ScriptError{"frames N needs N from 0 to " + std::to_string(kMostFramesALine)};
    }
    sim.frames(count);
  });
  add_command("tap", [](Simulator& sim, const auto& args) {
    expect_args(args, 2, "tap X Y");
    sim.tap(parse_number(args[0], "X"), parse_number(args[1], "Y"));
  });
  add_command("prompt-answer", [](Simulator& sim, const auto& args) {
    expect_args(args, 1, "prompt-answer N");
    if (!sim.platform().answer_prompt(parse_int(args[0], "N"))) {
      throw ScriptError{"prompt-answer: no prompt is open"};
    }
  });
  add_command("prompt-cancel", [](Simulator& sim, const auto& args) {
    expect_args(args, 0, "prompt-cancel");
    if (!sim.platform().cancel_prompt()) throw ScriptError{"prompt-cancel: no prompt is open"};
  });
  add_command("facebook", [](Simulator& sim, const auto& args) {
    expect_args(args, 1, "facebook STATUS");
    sim.platform().set_social_status(social_status_named(args[0]));
  });
  add_command("facebook-result", [](Simulator& sim, const auto& args) {
    expect_args(args, 1, "facebook-result ok|error");
    if (args[0] == "ok") {
      sim.platform().set_next_graph_outcome(GraphOutcome::Succeeded);
    } else if (args[0] == "error") {
      sim.platform().set_next_graph_outcome(GraphOutcome::Failed);
    } else {
      throw ScriptError{"expected: facebook-result ok|error"};
    }
  });
  add_command("ads", [](Simulator& sim, const auto& args) {
    expect_args(args, 1, "ads STATUS");
    sim.platform().set_ads_status(interstitial_status_named(args[0]));
  });
  add_command("relaunch", [](Simulator& sim, const auto& args) {
    expect_args(args, 0, "relaunch");
    sim.relaunch();
  });
  // This handler keeps a pointer to the runner for its output stream, so the runner must stay
  // alive and in place while the command can be called.
  add_command("state", [this](Simulator& sim, const auto& args) {
    const auto& known = Simulator::state_fields();
    // All names are checked before the state is read, because reading takes the recorded events; a
    // misspelt field therefore loses none of them.
    for (const std::string& field : args) {
      if (std::find(known.begin(), known.end(), field) == known.end()) {
        std::string message = "state: no field '";
        message += field;
        message += "'; the fields are";
        for (const std::string& name : known) message += " " + name;
        throw ScriptError{message};
      }
    }
    out_ << (args.empty() ? sim.state_line() : sim.state_line(args)) << '\n';
    // Flushed at once, so that a process reading the output through a pipe gets the state without
    // waiting for the buffer to fill.
    out_.flush();
  });
}

void ScriptRunner::add_command(std::string name, Handler handler) {
  commands_[std::move(name)] = std::move(handler);
}

void ScriptRunner::run_line(std::string_view line) {
  // The cut is made at the first '#' even inside a word: "tap 1 2#x" runs as "tap 1 2", and no
  // argument can contain that character.
  if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  std::vector<std::string> words = split_words(line);
  if (words.empty()) return;
  const auto command = commands_.find(words.front());
  // The name is looked up before the launch below, so an unknown command does not start the app by
  // itself; wrong arguments are found only after it.
  if (command == commands_.end()) throw ScriptError{"unknown command '" + words.front() + "'"};
  // Every command but `clock` needs the running app; the clock lines before it set its launch.
  if (command->first != "clock") simulator_.launch_if_needed();
  // Handlers expect args[0] to be the first argument, not the name. The iterator points into the
  // command table, so changing the words leaves it valid.
  words.erase(words.begin());
  command->second(simulator_, words);
}

int ScriptRunner::run(std::istream& script, std::ostream& err) {
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    // Counted before parsing, so blank and comment lines count too and the reported number matches
    // the script's own lines.
    ++number;
    try {
      run_line(line);
    } catch (const ScriptError& error) {
      err << "dravelle-sim: line " << number << ": " << error.message << ": " << line << '\n';
      // A script that fails while still in its clock lines has not launched the app yet; if it is
      // already running, this does nothing.
      simulator_.launch_if_needed();
      return 2;
    }
  }
  // A script of clock lines alone still runs the app once.
  simulator_.launch_if_needed();
  return 0;
}

}  // namespace dravelle
