/*
 * Turns presses into taps, routes them to the overlays or the app, and steps both at the pacer's
 * rate. Events only mark the picture as touched; the next advance() redraws the overlays and lets
 * the gate decide whether to present.
 */
#include "frontends/shared/frame_loop.hpp"

#include <cmath>

namespace dravelle::frontend {

FrameLoop::FrameLoop(Runtime& runtime, Overlays& overlays, std::uint64_t ticks_per_second)
    : runtime_(runtime), overlays_(overlays), pacer_(ticks_per_second) {}

int FrameLoop::wait_ms(std::uint64_t now) const {
  const double ms_per_tick = 1000.0 / static_cast<double>(pacer_.ticks_per_second());
  // Rounded up so the wait does not end before the frame is due: 16.2 ms becomes 17.
  return static_cast<int>(
      std::ceil(static_cast<double>(pacer_.ticks_until_next(now)) * ms_per_tick));
}

void FrameLoop::tap(Tap tap) {
  touched_ = true;
  if (overlays_.tap(tap)) {
    runtime_.platform().sound.play(kClickSound);
  } else {
    runtime_.queue_tap(tap);
  }
}

FrameLoop::Target FrameLoop::target_at(Tap tap) const {
  // Overlays are asked first because they lie over the app's areas.
  if (const std::optional<int> part = overlays_.part_at(tap)) return Target{*part, std::nullopt};
  for (const TapArea& area : runtime_.tap_areas()) {
    if (area.contains(tap)) return Target{-1, area};
  }
  return Target{};
}

void FrameLoop::press(Tap at, double slop) {
  press_ = Press{at, slop, target_at(at)};
}

void FrameLoop::move(Tap at) {
  if (press_ && std::hypot(at.x - press_->at.x, at.y - press_->at.y) >= press_->slop) {
    // Dropped for good: sliding back does not revive the tap.
    press_.reset();
  }
}

void FrameLoop::release(Tap at) {
  // Applies the slop to the final position too, which may not have come as a move.
  move(at);
  if (!press_) return;
  const Press done = *press_;
  press_.reset();
  // Looked up again, so a button that changed or went away during the press gets no tap.
  if (target_at(at) == done.target) tap(done.at);
}

void FrameLoop::window_changed() {
  gate_.invalidate();
  whole_ = true;
  touched_ = true;
}

bool FrameLoop::advance(std::uint64_t now) {
  const int due = pacer_.frames_due(now);
  // Between frames only an event can change the picture: spare the redraw and the comparison.
  if (due == 0 && !touched_) return false;
  touched_ = false;
  // With no frame due after an event, nothing steps, but the overlays are still redrawn below.
  for (int i = 0; i < due; ++i) {
    Platform& platform = runtime_.platform();
    overlays_.frame(platform.clock.now(), platform.log);
    runtime_.step();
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
