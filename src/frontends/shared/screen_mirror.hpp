// The picture on screen as a list of texts and buttons, for what reads a screen aloud or works it
// by keyboard: made from the draw lists and the live screens' bands, so that every button a tap
// could press is offered, named by the label of its picture, in the order a reader reads them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontends/shared/overlays.hpp"
#include "frontends/shared/text_layout.hpp"
#include "platform/draw_list.hpp"
#include "platform/runtime.hpp"

namespace dravelle::frontend {

/// What an item of the mirror is.
enum class MirrorRole {
  Title,   ///< the screen's title, or its first text where it has none
  Text,    ///< any other text
  Count,   ///< a large number (font_numeral): the reps to do, the seconds of rest left
  Note,    ///< a notification banner's text
  Button,  ///< a button, named by its picture's label or by the text drawn as it
};

/// One text or button, with where it stands in layout units.
struct MirrorItem {
  MirrorRole role = MirrorRole::Text;
  std::string text;        ///< the text, or the button's name; lines joined by a space
  Font font = Font::Body;  ///< a text's font, or the font of a text drawn as a button
  double left = 0;         ///< a text's lines, a button drawn as a text's lines, or a button's band
  double top = 0;
  double right = 0;
  double bottom = 0;
  std::array<double, 4>
      band{};          ///< a button's band cut to the layout space: left, top, right, bottom
  std::string sprite;  ///< a button's picture, when it is one; else empty
  Tap tap;             ///< a button: where a tap presses it
  std::optional<bool> pressed;  ///< a choice button (difficulty, level): whether it is chosen
  std::string counted;          ///< a count: what it counts ("squats"), read after it; or empty
  friend bool operator==(const MirrorItem&, const MirrorItem&) = default;
};

/// The whole screen as the mirror offers it.
struct ScreenMirror {
  std::uint64_t screen = 0;  ///< the live screen's serial: changes at every hand-over
  std::string room;          ///< "rm_start", ...
  std::string title;         ///< what the live screen is called ("Training overview"), or empty
  bool covered = false;      ///< an overlay hides the app (the interstitial): only it is offered
  std::vector<MirrorItem> items;  ///< in reading order: top to bottom, then left to right
  std::size_t bands = 0;          ///< the live screens' bands, every one of them a button here
  friend bool operator==(const ScreenMirror&, const ScreenMirror&) = default;
};

/// The mirror of what the front end shows: `screens` and `overlay_draw` as the frame loop drew
/// them, the live bands of `runtime`, the texts measured with `metrics`.
[[nodiscard]] ScreenMirror mirror_screen(const Runtime& runtime, const DrawList& screens,
                                         const Overlays& overlays, const DrawList& overlay_draw,
                                         const TextMetrics& metrics);

}  // namespace dravelle::frontend
