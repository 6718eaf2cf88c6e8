#include "frontends/shared/click_sound.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dravelle::frontend {

std::vector<std::int16_t> click_samples(int sample_rate) {
  // Keeps the divisions by the rate below from meeting zero.
  if (sample_rate <= 0) return {};
  constexpr double kSeconds = 0.035;
  constexpr double kTone = 1750.0;  // Hz
  constexpr double kDecay = 140.0;  // per second
  constexpr double kPeak = 0.45;    // of full scale, so it never clips
  // The fraction is dropped: 44100 a second gives 1543 samples from 1543.5.
  const auto count = static_cast<std::size_t>(kSeconds * sample_rate);
  std::vector<std::int16_t> samples(count);
  std::uint32_t noise = 0x2545F491u;  // fixed seed: the click sounds the same every run
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    const double hiss =
        (static_cast<double>(noise) / 4294967295.0 * 2.0 - 1.0) * std::exp(-t * 900);
    const double tone = std::sin(2 * std::numbers::pi * kTone * t) * std::exp(-t * kDecay);
    // Brings the last sample close to silence, so the sound does not end on a step.
    const double fade = 1.0 - static_cast<double>(i) / static_cast<double>(count);
    // At most 0.45 * 1.1 = 0.495 of full scale, about 16220, well inside 16 bits.
    const double value = kPeak * (0.8 * tone + 0.3 * hiss) * fade;
    samples[i] = static_cast<std::int16_t>(std::lround(value * 32767.0));
  }
  return samples;
}

std::vector<std::int16_t> rest_over_samples(int sample_rate) {
  if (sample_rate <= 0) return {};
  struct Note {
    double start;  // seconds
    double tone;   // Hz
  };
  constexpr Note kNotes[] = {{0.0, 880.0}, {0.16, 1318.5}};
  constexpr double kSeconds = 0.56;
  constexpr double kDecay = 7.0;     // per second: a bell's ring, not a click's tick
  constexpr double kAttack = 0.004;  // seconds, so that the note starts without a snap
  constexpr double kPeak = 0.4;
  const auto count = static_cast<std::size_t>(kSeconds * sample_rate);
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    double value = 0;
    for (const Note& note : kNotes) {
      const double u = t - note.start;
      if (u < 0) continue;
      const double envelope = std::min(1.0, u / kAttack) * std::exp(-u * kDecay);
      // A touch of the second harmonic gives the bell its colour.
      value += envelope * (std::sin(2 * std::numbers::pi * note.tone * u) +
                           0.25 * std::sin(4 * std::numbers::pi * note.tone * u));
    }
    const double fade = 1.0 - static_cast<double>(i) / static_cast<double>(count);
    samples[i] = static_cast<std::int16_t>(std::lround(kPeak * 0.5 * value * fade * 32767.0));
  }
  return samples;
}

}  // namespace dravelle::frontend
