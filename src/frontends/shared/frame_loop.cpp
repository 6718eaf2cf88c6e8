/*
 * Steps the app and its overlays at the pacer's rate and turns presses into taps. A front end
 * calls start() once, then waits wait_ms(), feeds in its events and calls advance(), presenting
 * when that returns true. press(), move() and release() share press_, which is empty once a press
 * can no longer be a tap. touched_ makes advance() redraw even between frames, while input_ cuts
 * the wait to the next frame.
 */
#include "frontends/shared/frame_loop.hpp"

#include <algorithm>
#include <cmath>

#include "platform/layout_space.hpp"

namespace dravelle::frontend {

FrameLoop::FrameLoop(Runtime& runtime, Overlays& overlays, std::uint64_t ticks_per_second)
    : runtime_(runtime), overlays_(overlays), pacer_(ticks_per_second) {}

int FrameLoop::wait_ms(std::uint64_t now) const {
  // Without this cap a still_frames() of the largest 64-bit value would wrap the pacer's frame
  // count. At 30 frames a second it is 1800 frames.
  constexpr std::uint64_t kMostFrames =
      static_cast<std::uint64_t>(kLongestWaitMs) * kFramesPerSecond / 1000;
  const std::uint64_t still =
      input_ ? 0 : std::min({runtime_.still_frames(), overlays_.still_frames(), kMostFrames});
  const double ms_per_tick = 1000.0 / static_cast<double>(pacer_.ticks_per_second());
  // Rounded up, so that the wait does not end just before the frame is due.
  const double ms = std::ceil(static_cast<double>(pacer_.ticks_until(now, still)) * ms_per_tick);
  return static_cast<int>(std::min(ms, static_cast<double>(kLongestWaitMs)));
}

void FrameLoop::tap(Tap tap) {
  wake();
  if (overlays_.tap(tap)) {
    runtime_.platform().sound.play(kClickSound);
  } else {
    runtime_.queue_tap(tap);
  }
}

FrameLoop::Target FrameLoop::target_at(Tap tap) const {
  if (const std::optional<int> part = overlays_.part_at(tap)) return Target{*part, std::nullopt};
  // Overlays were asked first, so a band beneath one is not found.
  for (const TapArea& area : runtime_.tap_areas()) {
    if (area.contains(tap)) return Target{-1, area};
  }
  return Target{};
}

namespace {

// How far `at` lies outside `span`, which reaches no further than the layout's `size`: 0 inside.
double outside(const Span& span, double at, double size) {
  // The span is cut to the layout first, so only its visible part counts: for 0 to 100, a position
  // of 108 is 8 outside.
  return std::max({std::max(span.low, 0.0) - at, 0.0, at - std::min(span.high, size)});
}

}  // namespace

void FrameLoop::press(Tap at, double slop) {
  // A press still held is dropped, as only one is followed.
  end_press();
  press_ = Press{at, slop, target_at(at)};
  if (press_->target.area) pressed_changed();
}

void FrameLoop::move(Tap at) {
  if (!press_) return;
  const Press& held = *press_;
  bool still_a_tap = false;
  if (held.target.area) {
    // Native buttons keep a press while the finger stays on them, however it drifts there.
    const TapArea& band = *held.target.area;
    const Target now = target_at(at);
    still_a_tap = (now.area == band || !now.area) && now.overlay < 0 &&
                  std::hypot(outside(band.x, at.x, kLayoutWidth),
                             outside(band.y, at.y, kLayoutHeight)) < held.slop;
  } else {
    still_a_tap = std::hypot(at.x - held.at.x, at.y - held.at.y) < held.slop;
  }
  // An ended press stays ended, even if the finger slides back.
  if (!still_a_tap) end_press();
}

bool FrameLoop::release(Tap at) {
  // The last position may already break the press, so it is judged like any move.
  move(at);
  if (!press_) return false;
  const Press done = *press_;
  end_press();
  // move() has checked bands; elsewhere the finger must come up on the part it went down on, or on
  // bare screen again.
  if (!done.target.area && target_at(at) != done.target) return false;
  tap(done.at);
  return done.target.area.has_value();
}

std::optional<TapArea> FrameLoop::pressed_band() const {
  if (!press_) return std::nullopt;
  return press_->target.area;
}

void FrameLoop::end_press() {
  if (!press_) return;
  const bool on_band = press_->target.area.has_value();
  press_.reset();
  if (on_band) pressed_changed();
}

void FrameLoop::pressed_changed() {
  // The draw lists may be unchanged, so the gate must forget the last picture to let this one
  // through.
  gate_.invalidate();
  touched_ = true;
}

void FrameLoop::window_changed() {
  gate_.invalidate();
  whole_ = true;
  touched_ = true;
}

bool FrameLoop::advance(std::uint64_t now) {
  const std::uint64_t due = pacer_.frames_due(now);
  // Between frames only an event can change the picture: spare the redraw and the comparison.
  if (due == 0 && !touched_) return false;
  touched_ = false;
  if (due > 0) {
    // Cleared before the frames run, so that a wake() during them still counts.
    input_ = false;
    Platform& platform = runtime_.platform();
    const DateTime clock = platform.clock.now();
    runtime_.catch_up(due,
                      [&](std::uint64_t frames) { overlays_.frame(clock, platform.log, frames); });
  }
  // The runtime keeps its pace; the picture is shown only when it would change.
  overlay_draw_.clear();
  overlays_.draw(overlay_draw_);
  return gate_.should_present(runtime_.last_draw(), overlay_draw_);
}

bool FrameLoop::take_whole() {
  const bool whole = whole_;
  whole_ = false;
  return whole;
}

}  // namespace dravelle::frontend
