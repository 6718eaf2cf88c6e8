// What a drawing front end does with the app between its events, whatever draws it: taps to the
// overlays or the app, keys to the prompt, frames stepped at a fixed pace, and a picture to show
// only when it changed.
#pragma once

#include <cstdint>

#include "frontends/shared/frame_pacer.hpp"
#include "frontends/shared/overlays.hpp"
#include "frontends/shared/present_gate.hpp"
#include "platform/draw_list.hpp"
#include "platform/platform.hpp"
#include "platform/runtime.hpp"

namespace dravelle::frontend {

/// The app's frame loop on a front end that draws; the front end feeds it its events and the
/// ticks of a monotonic counter, and presents what it says.
class FrameLoop {
 public:
  /// `ticks_per_second` is the rate of the counter the front end reads its time from. The
  /// overlays click, read the clock and log through the runtime's platform, as the app does.
  FrameLoop(Runtime& runtime, Overlays& overlays, std::uint64_t ticks_per_second);

  /// Starts the frame schedule at `now`: the first frame is due at once.
  void start(std::uint64_t now) { pacer_.start(now); }
  /// Whole milliseconds from `now` until the next frame is due: how long to wait for events.
  [[nodiscard]] int wait_ms(std::uint64_t now) const;
  /// The front end will wait `frames` frames longer than wait_ms() said: they run when it
  /// looks again, with the next.
  void sleep_through(int frames) { pacer_.sleep_through(frames); }

  /// A tap in layout units: an overlay that takes it clicks, as the screens click on every tap,
  /// and the app never sees it; any other tap goes to the app's next frame.
  void tap(Tap tap);
  /// A key for the open prompt, if any.
  void key(PromptInput input) {
    (void)overlays_.key(input);
    touched_ = true;
  }
  /// The window lost its pixels or changed size: the next picture is shown whole.
  void window_changed();

  /// Runs the frames due at `now`, the overlays before the app in each; true when the picture
  /// changed and the front end must show screens() and then overlays().
  bool advance(std::uint64_t now);
  /// What the screens drew in the last frame.
  [[nodiscard]] const DrawList& screens() const { return runtime_.last_draw(); }
  /// What the overlays drew over them.
  [[nodiscard]] const DrawList& overlays() const { return overlay_draw_; }
  /// Whether the picture to show must be sent whole, not only where it changed; reading it
  /// resets it.
  [[nodiscard]] bool take_whole();

 private:
  Runtime& runtime_;
  Overlays& overlays_;
  FramePacer pacer_;
  PresentGate gate_;
  DrawList overlay_draw_;
  bool whole_ = true;
  // Something reached the overlays or the window since the last advance().
  bool touched_ = true;
};

}  // namespace dravelle::frontend
