// The browser's event pump: the runtime stepped 30 times a second of wall-clock time on the page's
// timers, sleeping through the frames in which nothing can change, and painted on an animation
// frame only when it changed; taps and wake-ups from the page's script. A hidden, frozen or
// turned page keeps the app's time: the frames it missed run when its timer fires again.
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
  /// Something from the page reached the app: its next step runs when due, not after a sleep.
  void wake();
  /// Steps the frames due by now and asks for an animation frame when the picture changed; then
  /// sleeps until the next frame in which something can change. The first call starts the frame
  /// schedule.
  void tick();
  /// Runs the frames due by now and sleeps again until the next that can change anything:
  /// whoever reads the app's state sees it as it stands now, however long it slept.
  void run_due();
  /// Another page takes the app over: from now on this one runs no step, so it takes no tap and
  /// writes nothing.
  void stop();

 private:
  static void on_tick(void* self);
  void paint();
  void tell_covered();
  static EM_BOOL on_paint(double, void* self);

  frontend::Shell& shell_;
  bool started_ = false;
  bool drawn_once_ = false;
  bool paint_requested_ = false;
  bool stopped_ = false;
  bool covered_ = false;
  frontend::ScreenMirror mirror_;
  long timer_ = 0;
};

}  // namespace dravelle::web
