// Test support: the app on the headless platform in a fresh temporary data directory, with
// helpers to read what the platform recorded and what the save file holds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/kit/files.hpp"
#include "tools/sim/simulator.hpp"

namespace dravelle::test {

using Json = nlohmann::ordered_json;

using kit::read_file;
using kit::TempDir;
using kit::write_file;

/// A returning player's save file: past the fitness test, seven days trained.
inline constexpr const char* kReturningSave =
    "[save1]\r\nProgress=123\r\nFirsttime=0\r\nTotal=412\r\nDay=7\r\n";

/// The app, launched on a headless platform with its own data directory.
class Harness {
 public:
  /// Launches at once. `save_file`, when given, is written as savedata.ini before launch.
  explicit Harness(std::optional<std::string_view> save_file = std::nullopt,
                   SystemKind system = SystemKind::Other, std::uint32_t seed = 1);
  /// As above, with the save file's calls going through `files`, which must outlive the harness.
  explicit Harness(FileSystem& files, std::optional<std::string_view> save_file = std::nullopt);

  Simulator& sim() { return *sim_; }
  App& app() { return sim_->app(); }
  GlobalState& globals() { return sim_->app().globals(); }
  HeadlessPlatform& platform() { return sim_->platform(); }
  const TempDir& dir() const { return dir_; }

  /// Runs `count` frames.
  void frames(int count) { sim_->frames(count); }
  /// Queues a tap and runs the one frame that delivers it.
  void tap(double x, double y);
  /// Waits out a screen's half-second input delay (15 frames), then taps.
  void tap_after_delay(double x, double y);

  /// Names of the live controllers, in creation order.
  [[nodiscard]] std::vector<std::string> controllers();
  /// Live controllers that are screens (neither facebook_post nor oControl).
  [[nodiscard]] std::vector<std::string> screens();
  /// The only live screen; fails the test when there is not exactly one.
  [[nodiscard]] std::string screen();

  /// Events recorded since the last call (or since the last state()).
  [[nodiscard]] std::vector<Json> events();
  /// The last frame's draw list as the driver prints it.
  [[nodiscard]] Json draw();
  /// Texts of the last frame's draw list, in order.
  [[nodiscard]] std::vector<std::string> texts();
  /// The stored text of section/key, or nothing when the file or the key is absent.
  [[nodiscard]] std::optional<std::string> stored(std::string_view section, std::string_view key);

 private:
  TempDir dir_;
  std::unique_ptr<Simulator> sim_;
};

/// Events of one kind: those whose object has `key` ("sound", "url", "prompt", ...).
[[nodiscard]] std::vector<Json> events_with(const std::vector<Json>& events, std::string_view key);
/// Whether the draw list holds a text command with this exact text.
[[nodiscard]] bool draws_text(const Json& draw, std::string_view text);
/// The first draw command with this text or sprite name, or null.
[[nodiscard]] Json find_drawn(const Json& draw, std::string_view text_or_sprite);

}  // namespace dravelle::test
