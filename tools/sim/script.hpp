// The headless driver's script language: one command a line, '#' starts a comment.
#pragma once

#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sim/simulator.hpp"

namespace dravelle {

/// A malformed line: the driver stops with this message and exit status 2.
struct ScriptError {
  std::string message;
};

/// Runs script lines against a simulator, printing state lines to `out`.
class ScriptRunner {
 public:
  /// A command's handler; it gets the words after the command's name and throws ScriptError on a
  /// malformed line.
  using Handler = std::function<void(Simulator&, const std::vector<std::string>& args)>;

  ScriptRunner(Simulator& simulator, std::ostream& out);

  /// Adds or replaces a command; the driver's optional back ends add theirs this way.
  void add_command(std::string name, Handler handler);
  /// Runs every line of `script`, launching the app at the first command that is not `clock`;
  /// returns 0, or 2 after printing the first error to `err`.
  int run(std::istream& script, std::ostream& err);
  /// Runs one line; throws ScriptError when it is malformed.
  void run_line(std::string_view line);

 private:
  Simulator& simulator_;
  std::ostream& out_;
  std::map<std::string, Handler, std::less<>> commands_;
};

/// The social status a script's `facebook STATUS` names: "IDLE", "WAITING", "AUTHORISED",
/// "DENIED" and "FAILED" exactly, and any other word as the client's own word for waiting.
[[nodiscard]] SocialStatus social_status_named(std::string_view word);
/// The interstitial status a script's `ads STATUS` names: "Idle", "Loading", "Ready", "Showing"
/// and "Closed" exactly; any other text is a status of the client's own, not ready.
[[nodiscard]] InterstitialStatus interstitial_status_named(std::string_view word);

/// Parses a whole decimal integer; throws ScriptError naming `what` otherwise.
int parse_int(std::string_view text, std::string_view what);
/// Parses a decimal number; throws ScriptError naming `what` otherwise.
double parse_number(std::string_view text, std::string_view what);

}  // namespace dravelle
