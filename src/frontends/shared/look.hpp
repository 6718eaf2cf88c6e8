// How the drawing front ends look: the sizes of the four fonts and the background colours. The
// draw list names fonts, never sizes; the desktop painter, the browser painter and the page's
// static files (its colours, read from this file when the site is made) all take them from here.
#pragma once

#include <array>

#include "frontends/shared/sprite_labels.hpp"
#include "platform/draw_list.hpp"

namespace dravelle::frontend {

/// One of the app's fonts: its weight and its pixel size at one layout unit a pixel.
struct FontLook {
  Font font;
  bool bold;
  int size;
};

/// The four fonts, by Font's order. Body text stands 24 units tall (13.5 CSS px on a phone 360 px
/// wide) and its lines 28 apart, inside the record rows' 30; headings and button labels 32;
/// titles larger.
inline constexpr std::array<FontLook, 4> kFontLooks{{
    {Font::Numeral, true, 110},
    {Font::Title, true, 52},
    {Font::Heading, true, 32},
    {Font::Body, false, 24},
}};

/// The look of `font`.
[[nodiscard]] constexpr const FontLook& font_look(Font font) {
  return kFontLooks[static_cast<std::size_t>(font)];
}

/// No line of text comes nearer than this to the screen's left or right edge.
inline constexpr double kTextMargin = 16;

// The page's files read the two colours below from these lines, so each keeps its one-line form.
/// The rooms' background, behind every screen and around the layout on a screen of another shape.
inline constexpr Rgb kRoomColour{0xFF, 0xF8, 0xEE};
/// The banner strip's background, below y = 900.
inline constexpr Rgb kStripColour{0xF1, 0xE6, 0xD6};

}  // namespace dravelle::frontend
