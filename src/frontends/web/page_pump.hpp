// The browser's event pump: the runtime stepped 30 times a second of wall-clock time on the page's
// timers, napping while the picture stays still, and painted on an animation frame only when it
// changed; taps and wake-ups from the page's script.
#pragma once

#include <emscripten/html5.h>

#include "frontends/shared/screen_mirror.hpp"
#include "frontends/shell/shell.hpp"

namespace dravelle::web {

/// Runs the shell's frame loop on the page's timers and animation frames.
class PagePump {
 public:
  explicit PagePump(frontend::Shell& shell) : shell_(shell) {}
  PagePump(const PagePump&) = delete;
  PagePump& operator=(const PagePump&) = delete;

  /// A tap in layout units from the page's pointer events.
  void tap(double x, double y);
  /// A press in layout units and what follows it: a tap if it comes up on the same button having
  /// moved less than `slop` units; a press outside the layout space is none.
  void press(double x, double y, double slop);
  void move(double x, double y);
  bool release(double x, double y);
  /// The browser took the pointer over (a zoom, a scroll): the press is no tap.
  void cancel_press();
  /// Something from the page reached the app: its next step runs when due, not after a nap.
  void wake();
  /// Steps the frames due by now and asks for an animation frame when the picture changed; then
  /// sleeps until the next frame is due. The first call starts the frame schedule.
  void tick();
  /// Another page takes the app over: from now on this one runs no step, so it takes no tap and
  /// writes nothing.
  void stop();

 private:
  static constexpr int kHiddenPollMs = 250;
  // A second and a half without a change: a screen that counts seconds never naps.
  static constexpr double kQuietMs = 1500;
  static constexpr int kNapFrames = 2;  // steps slept through, run at the next wake-up
  static constexpr double kLongQuietMs = 3000;
  static constexpr int kLongNapFrames = 14;  // after three seconds, a wake-up twice a second

  static void on_tick(void* self);
  void paint();
  void tell_covered();
  static EM_BOOL on_paint(double, void* self);

  frontend::Shell& shell_;
  bool started_ = false;
  bool drawn_once_ = false;
  bool paint_requested_ = false;
  bool napping_ = false;
  bool stopped_ = false;
  bool covered_ = false;
  frontend::ScreenMirror mirror_;
  double changed_at_ms_ = 0;  // when the picture last changed or the page last woke the app
  long timer_ = 0;
};

}  // namespace dravelle::web
