// The app's sounds, made at start instead of shipped as files.
#pragma once

#include <cstdint>
#include <vector>

namespace dravelle::frontend {

/// A short, soft click as signed 16-bit mono samples at `sample_rate` per second: a tone that
/// dies away within a few tens of milliseconds over a touch of noise for the attack.
[[nodiscard]] std::vector<std::int16_t> click_samples(int sample_rate);

/// The end of a rest, in the same form: two bell-like notes rising a fifth, half a second in
/// all, so that it is heard across a room and never taken for a tap.
[[nodiscard]] std::vector<std::int16_t> rest_over_samples(int sample_rate);

}  // namespace dravelle::frontend
