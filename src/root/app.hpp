// The app as a whole: its rooms, its launch and the pieces every controller shares.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/global_state.hpp"
#include "platform/platform.hpp"
#include "platform/runtime.hpp"
#include "screen_base/app_context.hpp"
#include "storage/save_file.hpp"

namespace dravelle {

/// One run of the app, from launch until it quits. The desktop app and the headless driver both
/// build it; only the platform behind it differs.
class App final : public HandOvers {
 public:
  /// Prepares a run whose save file lives in `data_directory`, its calls going through `files`
  /// (PosixFileSystem on a disk); call launch() to start it.
  App(Platform platform, const std::filesystem::path& data_directory, FileSystem& files);
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// Enters rm_start and creates the advertising controller.
  void launch() {
    // What a copy could not save before it quit goes in before the first screen reads the file.
    storage_.apply_pending();
    runtime_.launch();
  }
  /// At quit (window close, SIGTERM, the page hidden for good), before the window goes: one
  /// more try for the saves still held; the message for the user when some could not be saved.
  [[nodiscard]] std::optional<std::string> last_try();

  [[nodiscard]] Runtime& runtime() { return runtime_; }
  [[nodiscard]] GlobalState& globals() { return globals_; }
  [[nodiscard]] SaveStorage& storage() { return storage_; }
  [[nodiscard]] Platform& platform() { return platform_; }

 private:
  /// Starts the controller of a hand-over inside a room, as the table in app.cpp says.
  void start(HandOver next, int page) override;

  std::unique_ptr<Controller> make_room_controller(Room room);
  void on_launch();

  Platform platform_;
  GlobalState globals_;
  SaveStorage storage_;
  Runtime runtime_;
  AppContext context_;
};

}  // namespace dravelle
