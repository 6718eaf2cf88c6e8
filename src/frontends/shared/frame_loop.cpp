#include "frontends/shared/frame_loop.hpp"

#include <algorithm>
#include <cmath>

namespace dravelle::frontend {

FrameLoop::FrameLoop(Runtime& runtime, Overlays& overlays, std::uint64_t ticks_per_second)
    : runtime_(runtime), overlays_(overlays), pacer_(ticks_per_second) {}

int FrameLoop::wait_ms(std::uint64_t now) const {
  constexpr std::uint64_t kMostFrames =
      static_cast<std::uint64_t>(kLongestWaitMs) * kFramesPerSecond / 1000;
  const std::uint64_t still =
      input_ ? 0 : std::min({runtime_.still_frames(), overlays_.still_frames(), kMostFrames});
  const double ms_per_tick = 1000.0 / static_cast<double>(pacer_.ticks_per_second());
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
    press_.reset();
  }
}

void FrameLoop::release(Tap at) {
  move(at);
  if (!press_) return;
  const Press done = *press_;
  press_.reset();
  if (target_at(at) == done.target) tap(done.at);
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
