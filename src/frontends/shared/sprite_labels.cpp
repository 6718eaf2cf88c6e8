/*
 * Keeps a constant table of picture names with the text and look of their labels, handed out whole
 * by sprite_labels and searched by label_of, and works out colour contrast from channel through
 * luminance to contrast_ratio. The table's strings are literals, so views into it stay valid for
 * the whole run.
 */
#include "frontends/shared/sprite_labels.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace dravelle::frontend {
namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kTealDark{0x00, 0x69, 0x5C};
constexpr Rgb kGreyText{0x55, 0x55, 0x55};

constexpr SpriteLabel button(std::string_view sprite, std::string_view text) {
  return SpriteLabel{sprite, text, 32, kWhite, kWhite, 0, -2};
}
// The two colours must differ: mirror_screen recognises a choice by that, and reports it pressed
// on frame 0.
constexpr SpriteLabel choice(std::string_view sprite, std::string_view text) {
  return SpriteLabel{sprite, text, 32, kWhite, kTealDark, 0, -2};
}

// Each name must stand here once, since label_of returns the first match and a second entry would
// never be found.
constexpr std::array kLabels{
    button("spr_training", "Training"),
    button("spr_companion_app", "Companion App"),
    button("spr_video", "Exercise Videos"),
    button("spr_record", "Record"),
    button("spr_setting", "Settings"),
    button("spr_moreapps", "More Apps"),
    button("spr_start_today", "Start Today"),
    button("spr_main_menu", "Main Menu"),
    button("spr_tutorial", "Tutorial"),
    button("spr_done", "Done"),
    button("spr_continue", "Continue"),
    button("spr_too_hard", "Too Hard"),
    button("spr_just_right", "Just Right"),
    button("spr_too_easy", "Too Easy"),
    button("spr_fullversion", "Get the Full Version"),
    button("spr_fb", "Share on Facebook"),
    button("spr_reset_everthing", "Reset Everything"),
    choice("spr_easy", "Easy"),
    choice("spr_normal", "Normal"),
    choice("spr_hard", "Hard"),
    choice("spr_1", "1"),
    choice("spr_2", "2"),
    choice("spr_3", "3"),
    choice("spr_4", "4"),
    choice("spr_5", "5"),
    choice("spr_6", "6"),
    choice("spr_7", "7"),
    choice("spr_8", "8"),
    button("ui_ok", "OK"),
    SpriteLabel{"ui_ok_off", "OK", 32, kGreyText, kGreyText, 0, -2},
    button("ui_cancel", "Cancel"),
    SpriteLabel{"ui_banner", "Full Edition: train faster", 28, kWhite, kWhite, 40, 0},
    SpriteLabel{"ui_interstitial", "Dravelle Full Edition", 48, kWhite, kWhite, 0, 260},
};

double channel(std::uint8_t value) {
  // Scales to 0..1 and undoes the sRGB curve: 0x55 is 85 / 255 = 0.333, which becomes about 0.091.
  const double c = value / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(Rgb c) {
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

}  // namespace

std::span<const SpriteLabel> sprite_labels() {
  return kLabels;
}

std::optional<SpriteLabel> label_of(std::string_view sprite) {
  const auto it = std::find_if(kLabels.begin(), kLabels.end(), [sprite](const SpriteLabel& label) {
    return label.sprite == sprite;
  });
  if (it == kLabels.end()) return std::nullopt;
  return *it;
}

double contrast_ratio(Rgb a, Rgb b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05 keeps
  // black from dividing by zero: white on black gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace dravelle::frontend
