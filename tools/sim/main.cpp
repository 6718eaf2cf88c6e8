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

int usage(std::string_view problem) {
  std::cerr << "dravelle-sim: " << problem << "\n"
            << "usage: dravelle-sim --data DIR [--os ios|android] [--seed N] [SCRIPT]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data;
  std::string script_path;
  dravelle::SystemKind system = dravelle::SystemKind::Other;
  std::uint32_t seed = std::random_device{}();
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--data" && has_value) {
      data = argv[++i];
    } else if (arg == "--os" && has_value) {
      const std::string_view os = argv[++i];
      if (os == "ios") {
        system = dravelle::SystemKind::Ios;
      } else if (os == "android") {
        system = dravelle::SystemKind::Other;
      } else {
        return usage("--os takes ios or android");
      }
    } else if (arg == "--seed" && has_value) {
      try {
        const int value = dravelle::parse_int(argv[++i], "--seed");
        seed = static_cast<std::uint32_t>(value);
      } catch (const dravelle::ScriptError& error) {
        return usage(error.message);
      }
    } else if (!arg.starts_with("--") && script_path.empty()) {
      script_path = arg;
    } else {
      return usage("unexpected argument '" + std::string(arg) + "'");
    }
  }
  if (data.empty()) return usage("--data DIR is required");

  std::ifstream file;
  if (!script_path.empty()) {
    file.open(script_path);
    if (!file) return usage("cannot read script '" + script_path + "'");
  }
  std::istream& script = script_path.empty() ? std::cin : file;

  dravelle::Simulator simulator(data, system, seed);
  dravelle::ScriptRunner runner(simulator, std::cout);
  dravelle::add_sim_extensions(runner);
  return runner.run(script, std::cerr);
}
