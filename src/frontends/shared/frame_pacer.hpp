// Fixed-step frame pacing: the runtime steps at exactly 30 frames a second of wall-clock time,
// whatever the display's refresh rate, by counting frames against an origin rather than adding
// up rounded frame lengths.
#pragma once

#include <cstdint>

#include "platform/frame_rate.hpp"

namespace dravelle::frontend {

/// Decides how many frames are due at each look at a monotonic tick counter.
class FramePacer {
 public:
  /// `ticks_per_second` is the counter's rate.
  explicit FramePacer(std::uint64_t ticks_per_second, int frames_per_second = kFramesPerSecond);

  /// Starts the schedule at `now`: the first frame is due at once.
  void start(std::uint64_t now);
  /// Frames to run at `now` to stay on schedule, however many passed since the last look (a
  /// stopped process, a sleeping page); counts them as run.
  [[nodiscard]] std::uint64_t frames_due(std::uint64_t now);
  /// Ticks from `now` until the next frame falls due; 0 when one is due already.
  [[nodiscard]] std::uint64_t ticks_until_next(std::uint64_t now) const {
    return ticks_until(now, 0);
  }
  /// Ticks from `now` until the frame `later` frames after the next falls due.
  [[nodiscard]] std::uint64_t ticks_until(std::uint64_t now, std::uint64_t later) const;
  /// The rate of the tick counter.
  [[nodiscard]] std::uint64_t ticks_per_second() const { return ticks_per_second_; }
  /// Frames counted as run since start().
  [[nodiscard]] std::uint64_t frames_counted() const { return counted_; }

 private:
  // Ticks from the origin at which frame `n` (0 is the first) falls due, rounded up.
  [[nodiscard]] std::uint64_t due_at(std::uint64_t n) const;
  // Frames due by `elapsed` ticks after the origin, the first included.
  [[nodiscard]] std::uint64_t due_by(std::uint64_t elapsed) const;

  std::uint64_t ticks_per_second_;
  std::uint64_t fps_;
  std::uint64_t origin_ = 0;
  std::uint64_t counted_ = 0;
};

}  // namespace dravelle::frontend
