// The app's one sound, made at start instead of shipped as a file.
#pragma once

#include <cstdint>
#include <vector>

namespace dravelle::frontend {

/// A short, soft click as signed 16-bit mono samples at `sample_rate` per second: a tone that
/// dies away within a few tens of milliseconds over a touch of noise for the attack.
[[nodiscard]] std::vector<std::int16_t> click_samples(int sample_rate);

}  // namespace dravelle::frontend
