// The one table of how to reach each screen from a launch: the save file to launch on and the
// taps that lead there. Tests, benchmarks, the screenshot script and tools all take it from here.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/kit/buttons.hpp"
#include "tools/kit/history.hpp"

namespace dravelle::kit {

/// How to reach one screen.
struct ScreenRoute {
  /// The route's own name ("record_2", "settings_level_8_hard"), as file names and labels use.
  std::string_view name;
  /// The controller that is the live screen at the end ("record_control").
  std::string_view screen;
  /// The save file to launch on; none is a first launch.
  std::optional<SaveContents> save;
  /// Each made once the screen takes taps.
  std::vector<RouteTap> taps;
};

/// Every route, the start screen first.
[[nodiscard]] std::span<const ScreenRoute> screen_routes();
/// The route of this name, or null.
[[nodiscard]] const ScreenRoute* find_route(std::string_view name);

/// The driver script lines that walk the route: each tap after `delay_frames`, then one frame.
[[nodiscard]] std::string route_script(const ScreenRoute& route, int delay_frames);
/// Writes the route's save file (if it has one) into `data`, before the app is launched there.
void prepare(const std::filesystem::path& data, const ScreenRoute& route);

}  // namespace dravelle::kit
