// How the app looks on every drawing front end: the rooms' colours, the bars beside the layout
// space, and the face and size of each font. The desktop painter reads these; the browser build
// writes them into the page's script and style when it puts the site together.
#pragma once

#include <array>
#include <string_view>

#include "frontends/shared/sprite_labels.hpp"
#include "platform/draw_list.hpp"

namespace dravelle::frontend {

/// One of the app's fonts at one unit a pixel.
struct FontLook {
  Font font;
  const char* file;  ///< the DejaVu face file that front ends load
  bool bold;
  int size;
};

/// Body text stands 24 units tall (13.5 CSS px on a phone 360 px wide) and its lines 28 apart,
/// inside the record rows' 30; headings and button labels 32; titles larger. A line too wide for
/// the screen at these sizes is broken (place_text), never shrunk.
inline constexpr std::array<FontLook, 4> kFonts{{
    {Font::Numeral, "DejaVuSans-Bold.ttf", true, 110},
    {Font::Title, "DejaVuSans-Bold.ttf", true, 52},
    {Font::Heading, "DejaVuSans-Bold.ttf", true, 32},
    {Font::Body, "DejaVuSans.ttf", false, 24},
}};
static_assert(kFonts[0].font == Font::Numeral && kFonts[1].font == Font::Title &&
                  kFonts[2].font == Font::Heading && kFonts[3].font == Font::Body,
              "the page finds a font by its number");
/// The one picture whose frames are an animation rather than a state: a front end whose user
/// asks for less motion shows its first frame only.
inline constexpr std::string_view kAnimatedPicture = "spr_icon";
/// No line of text comes nearer than this to the screen's left or right edge.
inline constexpr double kTextMargin = 16;
/// The face of the pictures' labels (bold).
inline constexpr const char* kLabelFace = "DejaVuSans-Bold.ttf";
/// The family name the browser gives the two faces.
inline constexpr const char* kFontFamily = "Dravelle Sans";

/// Behind the screens, above the banner's strip.
inline constexpr Rgb kRoomColour{0xFF, 0xF8, 0xEE};
/// Behind the advert banner.
inline constexpr Rgb kStripColour{0xF1, 0xE6, 0xD6};
/// Beside the layout space when the window's shape differs from it, to the screen's edges and
/// into the safe areas: the rooms' own colour, so that a tall phone shows no band of another.
inline constexpr Rgb kBarColour = kRoomColour;
/// A button held down is drawn this much darker (its colours times 1 - kPressedShade), on every
/// front end that draws.
inline constexpr double kPressedShade = 0.1;
/// Text in Color::White and Color::Black.
inline constexpr Rgb kWhiteText{0xFF, 0xFF, 0xFF};
inline constexpr Rgb kBlackText{0x00, 0x00, 0x00};

/// The colours of one theme: the light one by day, the dark one where the system asks for it.
struct Theme {
  Rgb room;        ///< behind the screens
  Rgb strip;       ///< behind the advert banner
  Rgb bars;        ///< beside the layout space
  Rgb black_text;  ///< text in Color::Black
  Rgb white_text;  ///< text in Color::White
  /// The pictures are drawn this much darker (times 1 - shade), their labels as they are, so
  /// that the buttons do not glare in a dark room.
  double picture_shade;
};
inline constexpr Theme kLightTheme{kRoomColour, kStripColour, kBarColour,
                                   kBlackText,  kWhiteText,   0};
/// A warm near-black room, with the day's text turned light.
inline constexpr Theme kDarkTheme{{0x1E, 0x1B, 0x18}, {0x2B, 0x27, 0x22}, {0x1E, 0x1B, 0x18},
                                  {0xF3, 0xEE, 0xE6}, {0xFF, 0xFF, 0xFF}, 0.1};

}  // namespace dravelle::frontend
