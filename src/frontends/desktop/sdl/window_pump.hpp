// The desktop's event pump: the window's events as presses, keys and repaints for the frame loop,
// SDL's performance counter as its clock, and the canvas that shows each painted frame.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "frontends/desktop/sdl/window_canvas.hpp"
#include "frontends/desktop/services/single_instance.hpp"
#include "frontends/shell/shell.hpp"
#include "platform/platform.hpp"

namespace dravelle::sdl {

/// The app's window and the canvas it shows.
struct Window {
  SDL_Window* window = nullptr;
  std::unique_ptr<WindowCanvas> canvas;
  ~Window() { close(); }
  void close() {
    canvas.reset();
    if (window != nullptr) SDL_DestroyWindow(window);
    window = nullptr;
  }
};

/// From now on SIGHUP (the terminal or the session going) quits as SIGINT and SIGTERM do, through
/// the window's own quit, so that held saves get their last try. SDL turns those two into a quit
/// event itself.
void quit_on_hangup();
/// Whether SIGHUP came since the last call.
[[nodiscard]] bool take_hangup();

/// The events of `w`, for the shell's frame loop; a later launch's request brings the window
/// forward, and the first frame shown is logged with the time since `started`.
class WindowPump final : public frontend::EventPump {
 public:
  /// `instance` may be null when the app runs without a data folder.
  WindowPump(Window& w, desktop::SingleInstance* instance, Log& log,
             std::chrono::steady_clock::time_point started)
      : w_(w), instance_(instance), log_(log), started_(started) {}

  [[nodiscard]] std::uint64_t now() override { return SDL_GetPerformanceCounter(); }
  bool pump(int wait_ms, frontend::FrameLoop& loop) override;
  void present(bool whole) override;

 private:
  // The pointer whose press is under way: the mouse's left button, or one finger.
  struct Pointer {
    bool mouse = false;
    SDL_TouchID touch = 0;
    SDL_FingerID finger = 0;
    friend bool operator==(const Pointer&, const Pointer&) = default;
  };
  bool handle(const SDL_Event& event, frontend::FrameLoop& loop);
  void press(Pointer pointer, std::optional<Tap> at, frontend::FrameLoop& loop);
  void release(Pointer pointer, std::optional<Tap> at, frontend::FrameLoop& loop);
  void cancel(frontend::FrameLoop& loop);

  Window& w_;
  desktop::SingleInstance* instance_;
  Log& log_;
  std::chrono::steady_clock::time_point started_;
  bool first_frame_ = true;
  std::optional<Pointer> pressing_;
};

}  // namespace dravelle::sdl
