// What every drawing front end builds the same way, written once: the platform from the front
// end's services, the overlays and house adverts over the screens, the app, and the frame loop
// that steps it and paints it. A front end adds a painter, its services and an event pump.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "frontends/recording/recording_platform.hpp"
#include "frontends/shared/ad_overlay.hpp"
#include "frontends/shared/cues.hpp"
#include "frontends/shared/frame_loop.hpp"
#include "frontends/shared/overlays.hpp"
#include "frontends/shared/painter.hpp"
#include "platform/platform.hpp"
#include "root/app.hpp"
#include "storage/file_system.hpp"

namespace dravelle::frontend {

/// A front end's own facilities. Dialogs and notifications are optional: without them the
/// shell's overlays serve (the prompt with its keypad, the message box, the reminder banner).
/// Without cues of its own, a cue is its sound alone.
struct Services {
  Sound& sound;
  Links& links;
  Display& display;
  System& system;
  Clock& clock;
  Random& random;
  Log& log;
  Social& social;
  Dialogs* dialogs = nullptr;
  Notifications* notifications = nullptr;
  Cues* cues = nullptr;
};

/// Whether the shell records the app's requests, as the driver's state line reports them.
enum class Recording { Off, On };

/// A front end's events and time, for a shell that runs the frame loop itself.
class EventPump {
 public:
  virtual ~EventPump() = default;
  /// The monotonic counter that the frames are paced by.
  [[nodiscard]] virtual std::uint64_t now() = 0;
  /// Waits up to `wait_ms` for events and hands them to `loop`; false once the user quits.
  virtual bool pump(int wait_ms, FrameLoop& loop) = 0;
  /// Shows the frame just painted; `whole` when the whole picture must be sent.
  virtual void present(bool whole) = 0;
};

/// One run of the app on a drawing front end.
class Shell {
 public:
  /// The overlays, measuring text with `painter`, and the house adverts; the app comes at
  /// assemble().
  explicit Shell(Painter& painter);
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  /// The overlays, for the services that show through them before the app is assembled (the
  /// social login's code goes to the message box).
  [[nodiscard]] Overlays& overlays() { return overlays_; }

  /// Builds the platform from `services`, the app on it with its save file in `data_directory`
  /// through `files`, and the frame loop paced by a counter of `ticks_per_second`. With
  /// Recording::On every request is recorded on its way (recorder()). Call once.
  void assemble(const Services& services, const std::filesystem::path& data_directory,
                FileSystem& files, std::uint64_t ticks_per_second,
                Recording recording = Recording::Off);
  /// Launches the assembled app: rm_start and the advertising controller.
  void launch() { app_->launch(); }

  /// The platform as the app sees it, for a front end's own log lines.
  [[nodiscard]] Platform& platform() { return app_->platform(); }
  [[nodiscard]] App& app() { return *app_; }
  [[nodiscard]] FrameLoop& loop() { return *loop_; }
  [[nodiscard]] Painter& painter() { return painter_; }
  /// The recorder, with Recording::On; null otherwise.
  [[nodiscard]] RecordingPlatform* recorder() { return recorder_ ? &*recorder_ : nullptr; }

  /// Paints the last frame: the screens unless an overlay covers them, then the overlays.
  void paint();
  /// Steps, paints and presents the app on `pump` until the user quits.
  void run(EventPump& pump);

 private:
  Painter& painter_;
  std::unique_ptr<DrawnAds> ads_;
  Overlays overlays_;
  std::optional<RecordingPlatform> recorder_;
  std::optional<SoundCues> sound_cues_;
  std::unique_ptr<App> app_;
  std::unique_ptr<FrameLoop> loop_;
};

}  // namespace dravelle::frontend
