// The labels that the app's pictures carry: a button's label is rendered onto its picture once,
// when the pictures are loaded, so that drawing a button is drawing one picture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace dravelle::frontend {

/// An sRGB colour.
struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

/// How a picture's label looks.
struct SpriteLabel {
  std::string_view sprite;
  std::string_view text;
  int size = 32;  ///< pixel size of the bold face at one unit a pixel
  Rgb chosen;     ///< colour on frame 0
  Rgb other;      ///< colour on frame 1 and later
  int dx = 0;     ///< offset of the label's centre from the picture's centre
  int dy = -2;    ///< the buttons' shadow lies under them, so the face sits a little high
};

/// Every labelled picture.
[[nodiscard]] std::span<const SpriteLabel> sprite_labels();
/// The label of `sprite`, if it has one.
[[nodiscard]] std::optional<SpriteLabel> label_of(std::string_view sprite);

/// The contrast ratio of two colours as the WCAG defines it, from 1 to 21.
[[nodiscard]] double contrast_ratio(Rgb a, Rgb b);

}  // namespace dravelle::frontend
