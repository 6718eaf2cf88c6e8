// dravelle-sim: runs the app headless from a script and prints its state as JSON lines.
//
//   dravelle-sim --data DIR [--os ios|android] [--seed N] [SCRIPT]

#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <string_view>

#include "tools/sim/script.hpp"
#include "tools/sim/sim_extensions.hpp"

namespace {

// The frame limit follows from the clock's step: 24 x 60 x 60 seconds at 30 frames each make
// 2592000.
constexpr const char* kUsage =
    "usage: dravelle-sim --data DIR [--os ios|android] [--seed N] [SCRIPT]\n"
    "Runs the app without a window, one command a line from SCRIPT or standard input:\n"
    "  clock YYYY-MM-DD HH:MM:SS  set the local date-time (each frame moves it 1/30 s on)\n"
    "  frames N                   run N frames, from 0 to a day's worth (2592000)\n"
    "  tap X Y                    tap in layout units (640 x 1000), delivered next frame\n"
    "  prompt-answer N            answer the open number prompt\n"
    "  prompt-cancel              cancel the open number prompt\n"
    "  facebook STATUS            what the social client reports from now on\n"
    "  ads STATUS                 what the advertising client reports from now on\n"
    "  facebook-result ok|error   the outcome of the next Graph request\n"
    "  screenshot FILE.png        draw what the window would show (builds with SDL)\n"
    "  relaunch                   quit and start again, keeping the save file\n"
    "  state                      print one line of JSON (frame, room, controllers, globals,\n"
    "                             save, draw, events)\n"
    "  state FIELD...             the same with only the fields named\n"
    "'#' starts a comment; a malformed line stops the driver with exit status 2.\n";

// Writes to standard error, which keeps standard output for the state lines, and returns the exit
// status so that main can pass it straight on.
int usage(std::string_view problem) {
  std::cerr << "dravelle-sim: " << problem << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data;
  std::string script_path;
  dravelle::SystemKind system = dravelle::SystemKind::Other;
  // Without --seed each run draws its own seed, so a run that must be repeatable has to name one.
  std::uint32_t seed = std::random_device{}();
  // A pass of its own, so that help wins wherever it stands: "--bogus --help" prints the usage and
  // exits with 0 instead of complaining about the first argument.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
      std::cout << kUsage;
      return 0;
    }
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option in last place has no value, so it matches none of the option branches and is
    // reported as unexpected.
    const bool has_value = i + 1 < argc;
    if (arg == "--data" && has_value) {
      data = argv[++i];
    } else if (arg == "--os" && has_value) {
      const std::string_view os = argv[++i];
      if (os == "ios") {
        system = dravelle::SystemKind::Ios;
      } else if (os == "android") {
        // The same value as the default, so this matters only after an earlier "--os ios".
        system = dravelle::SystemKind::Other;
      } else {
        return usage("--os takes ios or android");
      }
    } else if (arg == "--seed" && has_value) {
      try {
        const int value = dravelle::parse_int(argv[++i], "--seed");
        // The conversion is modulo 2^32: an int of -1 would become the seed 4294967295.
        seed = static_cast<std::uint32_t>(value);
      } catch (const dravelle::ScriptError& error) {
        return usage(error.message);
      }
    } else if (!arg.starts_with("--") && script_path.empty()) {
      // Only the first bare word is the script; a second one falls through to the error below.
      // Only a double dash marks an option here, so "-x" would be taken as a script name.
      script_path = arg;
    } else {
      return usage("unexpected argument '" + std::string(arg) + "'");
    }
  }
  // Tested after the loop, so the arguments may come in any order. An empty value counts as
  // missing too.
  if (data.empty()) return usage("--data DIR is required");

  std::ifstream file;
  if (!script_path.empty()) {
    file.open(script_path);
    if (!file) return usage("cannot read script '" + script_path + "'");
  }
  // A reference to one of two streams that both outlive the run, so the runner reads a file and
  // standard input alike.
  std::istream& script = script_path.empty() ? std::cin : file;

  dravelle::Simulator simulator(data, system, seed, dravelle::Launch::WhenNeeded);
  dravelle::ScriptRunner runner(simulator, std::cout);
  // The extensions are added before run() starts on the script, and what run() returns becomes the
  // exit status.
  dravelle::add_sim_extensions(runner);
  return runner.run(script, std::cerr);
}
