// The app on the headless platform, stepped frame by frame: what the headless driver and the
// tests run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontends/headless/headless_platform.hpp"
#include "frontends/recording/recording_platform.hpp"
#include "frontends/state_json/state_json.hpp"
#include "root/app.hpp"
#include "storage/file_system.hpp"
#include "tools/sim/window_view.hpp"

namespace dravelle {

/// When a session launches the app: at once, or when the driver first needs it, so that the
/// script's `clock` lines before its first other command set the launch time.
enum class Launch { AtOnce, WhenNeeded };

/// One driver session: a headless platform that outlives relaunches, the window's overlays and
/// the recorder in front of it, and the app's current run.
class Simulator {
 public:
  using Json = StateJson;

  /// A session whose save file is `data_directory`/savedata.ini, launching the app as `launch`
  /// says.
  Simulator(std::filesystem::path data_directory, SystemKind system, std::uint32_t seed,
            Launch launch = Launch::AtOnce);
  /// As above, with the save file's calls going through `files` (which must outlive the session).
  Simulator(std::filesystem::path data_directory, SystemKind system, std::uint32_t seed,
            FileSystem& files);
  ~Simulator();

  /// Launches the app if it has not been launched yet.
  void launch_if_needed() {
    if (!app_) start();
  }
  /// Quits the app and starts it again: global state gone, save file and platform kept.
  void relaunch();
  /// Runs `count` frames; the clock moves on by 1/30 s after each.
  void frames(int count);
  /// Queues a tap for the next frame.
  void tap(double x, double y) {
    view_.tap(Tap{x, y});
    app_->runtime().queue_tap(Tap{x, y});
  }

  [[nodiscard]] HeadlessPlatform& platform() { return platform_; }
  /// What the app asked of the platform, as the state line reports it.
  [[nodiscard]] RecordingPlatform& recorder() { return recorder_; }
  /// What a window would show over the screens.
  [[nodiscard]] WindowView& window_view() { return view_; }
  [[nodiscard]] App& app() { return *app_; }
  [[nodiscard]] const std::filesystem::path& data_directory() const { return data_directory_; }

  /// The state line: frame, room, controllers, globals, save, draw, and the events since the
  /// previous call (with "events_dropped" when more came than the platform keeps).
  [[nodiscard]] Json state();
  /// The same as one line of JSON, as the driver prints it; the save's text is made once for
  /// each version of the file, so the cost does not grow with the history.
  [[nodiscard]] std::string state_line();
  /// The state line with only the top-level `fields` named, in the order the whole line has
  /// them: the same bytes as the whole line with the others taken out. The events since the
  /// previous state are taken whether or not they are named.
  [[nodiscard]] std::string state_line(const std::vector<std::string>& fields);
  /// The top-level fields a state line can have, in their order.
  static const std::vector<std::string>& state_fields();

 private:
  void start();
  void quit();

  std::filesystem::path data_directory_;
  HeadlessPlatform platform_;
  WindowView view_{platform_};
  RecordingPlatform recorder_{view_.platform()};
  PosixFileSystem disk_;
  FileSystem& files_ = disk_;
  std::unique_ptr<App> app_;
  SaveJsonCache save_json_;
};

}  // namespace dravelle
