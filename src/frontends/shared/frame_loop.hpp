// What a drawing front end does with the app between its events, whatever draws it: taps to the
// overlays or the app, keys to the prompt, frames stepped at a fixed pace of wall-clock time (a
// time in which the front end could not run is caught up on), sleeps through frames in which
// nothing can change, and a picture to show only when it changed.
#pragma once

#include <cstdint>
#include <optional>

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
  /// Whole milliseconds from `now` until the next frame in which something can change without
  /// an event (a timer, an animation, a banner going): how long to wait for events. The frames
  /// slept through run when the front end looks again, with that one.
  [[nodiscard]] int wait_ms(std::uint64_t now) const;
  /// The longest wait_ms() says, whatever the screen: a still screen still looks now and then.
  static constexpr int kLongestWaitMs = 60'000;
  /// Something from outside reached the app (a dialog's answer, a share's outcome): the next
  /// frame runs when due, not after a sleep.
  void wake() {
    input_ = true;
    touched_ = true;
  }

  /// A tap in layout units: an overlay that takes it clicks, as the screens click on every tap,
  /// and the app never sees it; any other tap goes to the app's next frame.
  void tap(Tap tap);

  /// A finger or button went down at `at` (layout units). It is a tap, at `at`, if it comes up
  /// over the same button, never further than `slop` units outside its band and never on
  /// another, or on bare screen having moved less than `slop`; so a finger that lands on a
  /// button and slides away presses nothing, and makes no click.
  void press(Tap at, double slop);
  /// The pressing pointer moved to `at`: off its button by more than the slop, or onto another
  /// one, the press is no longer a tap.
  void move(Tap at);
  /// The pressing pointer came up at `at`: the press's tap, if it still is one; true when that
  /// tapped one of the app's buttons.
  bool release(Tap at);
  /// The system took the pointer over (a scroll, a zoom, a call): no tap.
  void cancel_press() { end_press(); }
  /// A key for the open prompt, if any.
  void key(const PromptInput& input) {
    (void)overlays_.key(input);
    wake();
  }
  /// The window lost its pixels or changed size: the next picture is shown whole.
  void window_changed();

  /// Runs the frames due at `now`, the overlays before the app in each; true when the picture
  /// changed and the front end must show screens() and then overlays(). After a time in which
  /// the front end did not look (a hidden page, a stopped process, a sleep), the frames of that
  /// time run without drawing and the picture is drawn once, as the app would stand had it run
  /// throughout; input that came meanwhile reaches the last of them.
  bool advance(std::uint64_t now);
  /// What the screens drew in the last frame.
  [[nodiscard]] const DrawList& screens() const { return runtime_.last_draw(); }
  /// What the overlays drew over them.
  [[nodiscard]] const DrawList& overlays() const { return overlay_draw_; }
  /// The app's band a finger or button is held down on now, whose button is drawn pressed.
  [[nodiscard]] std::optional<TapArea> pressed_band() const;
  /// Whether the picture to show must be sent whole, not only where it changed; reading it
  /// resets it.
  [[nodiscard]] bool take_whole();

 private:
  Runtime& runtime_;
  Overlays& overlays_;
  FramePacer pacer_;
  PresentGate gate_;
  // What a press landed on: an overlay's part, or one of the app's bands, or bare screen.
  struct Target {
    int overlay = -1;
    std::optional<TapArea> area;
    friend bool operator==(const Target&, const Target&) = default;
  };
  struct Press {
    Tap at;
    double slop = 0;
    Target target;
  };
  [[nodiscard]] Target target_at(Tap tap) const;
  // A press that ends or starts on a band changes the picture, which no draw list shows.
  void end_press();
  void pressed_changed();

  DrawList overlay_draw_;
  std::optional<Press> press_;
  bool whole_ = true;
  // Something reached the overlays or the window since the last advance().
  bool touched_ = true;
  // Input for the app's next frame came since the last frame ran.
  bool input_ = false;
};

}  // namespace dravelle::frontend
