/*
 * Counts frames against the ticks since start(), so rounding never adds up; frames_due() moves
 * counted_ on, and ticks_until() reads it as the index of the next frame.
 */
#include "frontends/shared/frame_pacer.hpp"

#include <algorithm>

namespace dravelle::frontend {

// Both rates are divisors, so each is held to at least 1.
FramePacer::FramePacer(std::uint64_t ticks_per_second, int frames_per_second)
    : ticks_per_second_(std::max<std::uint64_t>(1, ticks_per_second)),
      fps_(static_cast<std::uint64_t>(std::max(1, frames_per_second))) {}

void FramePacer::start(std::uint64_t now) {
  origin_ = now;
  counted_ = 0;
}

// Split into whole seconds and the rest so that long runs cannot overflow the product.
std::uint64_t FramePacer::due_at(std::uint64_t n) const {
  // Rounded up to agree with due_by(): at 1000 ticks and 30 frames a second, frame 1 falls at tick
  // 34, where due_by() first gives 2.
  return (n / fps_) * ticks_per_second_ + ((n % fps_) * ticks_per_second_ + fps_ - 1) / fps_;
}

std::uint64_t FramePacer::due_by(std::uint64_t elapsed) const {
  return (elapsed / ticks_per_second_) * fps_ +
         (elapsed % ticks_per_second_) * fps_ / ticks_per_second_ + 1;
}

std::uint64_t FramePacer::frames_due(std::uint64_t now) {
  // A time before the origin counts as 0 instead of wrapping.
  const std::uint64_t elapsed = now > origin_ ? now - origin_ : 0;
  const std::uint64_t due = due_by(elapsed);
  if (due <= counted_) return 0;
  const std::uint64_t behind = due - counted_;
  counted_ = due;
  return behind;
}

std::uint64_t FramePacer::ticks_until(std::uint64_t now, std::uint64_t later) const {
  const std::uint64_t elapsed = now > origin_ ? now - origin_ : 0;
  const std::uint64_t next = due_at(counted_ + later);
  return next > elapsed ? next - elapsed : 0;
}

}  // namespace dravelle::frontend
