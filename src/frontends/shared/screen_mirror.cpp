#include "frontends/shared/screen_mirror.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frontends/shared/sprite_labels.hpp"
#include "platform/layout_space.hpp"

namespace dravelle::frontend {
namespace {

constexpr std::string_view kCloseSprite = "ui_close";

struct Text {
  const TextCommand* command;
  bool overlay;
  double left, top, right, bottom;
  Tap anchor;  // the middle of its first line
  bool used = false;
};

struct Picture {
  const SpriteCommand* command;
  std::string_view label;
  std::optional<bool> pressed;
  bool used = false;
};

// A text's lines as one: the line breaks of a screen are for its width, not for the reader.
std::string one_line(std::string_view text) {
  std::string out;
  for (const std::string_view line : split_lines(text)) {
    for (const char c : line) {
      if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
      out += c;
    }
    if (!out.empty() && out.back() != ' ') out += ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

double clip(double v, double low, double high) {
  return std::clamp(v, low, high);
}

void add_texts(const DrawList& draw, bool overlay, const TextMetrics& metrics,
               std::vector<Text>& out) {
  std::vector<PlacedLine> lines;
  for (const DrawCommand& command : draw.commands()) {
    const auto* text = std::get_if<TextCommand>(&command);
    if (text == nullptr || one_line(text->text).empty()) continue;
    place_text(*text, metrics, lines);
    Text t{text,
           overlay,
           std::numeric_limits<double>::infinity(),
           text->y,
           -std::numeric_limits<double>::infinity(),
           text->y,
           {}};
    for (const PlacedLine& line : lines) {
      if (line.text.empty()) continue;
      t.left = std::min(t.left, line.left);
      t.right = std::max(t.right, line.left + line.width);
      t.bottom = line.top + metrics.line_height(text->font);
    }
    if (t.left > t.right) t.left = t.right = text->x;
    const PlacedLine& first = lines.front();
    t.anchor = Tap{first.left + first.width / 2, text->y + metrics.line_height(text->font) / 2};
    out.push_back(t);
  }
}

void add_pictures(const DrawList& draw, std::vector<Picture>& out) {
  for (const DrawCommand& command : draw.commands()) {
    const auto* sprite = std::get_if<SpriteCommand>(&command);
    if (sprite == nullptr) continue;
    if (sprite->sprite == kCloseSprite) {
      out.push_back(Picture{sprite, "Close", std::nullopt});
    } else if (const std::optional<SpriteLabel> label = label_of(sprite->sprite)) {
      // A choice's label changes colour with it: frame 0 is the chosen one.
      const bool choice = label->chosen.r != label->other.r || label->chosen.g != label->other.g ||
                          label->chosen.b != label->other.b;
      out.push_back(Picture{sprite, label->text,
                            choice ? std::optional<bool>(sprite->frame == 0) : std::nullopt});
    }
  }
}

// The exercise pictograms ("spr_1_100", "spr_2_200", "spr_3_startingposition"), named by their
// exercise; they carry no label of their own.
void add_pictograms(const DrawList& draw, std::vector<Picture>& out) {
  static constexpr std::array<std::string_view, 3> kExercises{"Squats", "Hip extensions", "Lunges"};
  for (const DrawCommand& command : draw.commands()) {
    const auto* sprite = std::get_if<SpriteCommand>(&command);
    if (sprite == nullptr) continue;
    const std::string_view name = sprite->sprite;
    if (name.size() < 7 || name.substr(0, 4) != "spr_" || name[5] != '_') continue;
    const int exercise = name[4] - '1';
    if (exercise < 0 || exercise > 2) continue;
    out.push_back(Picture{sprite, kExercises[static_cast<std::size_t>(exercise)], std::nullopt});
  }
}

// The middle of a band, cut to the layout space.
Tap middle(const TapArea& area) {
  const double left = clip(area.x.low, 0, kLayoutWidth);
  const double right = clip(area.x.high, 0, kLayoutWidth);
  const double top = clip(area.y.low, 0, kLayoutHeight);
  const double bottom = clip(area.y.high, 0, kLayoutHeight);
  return Tap{(left + right) / 2, (top + bottom) / 2};
}

MirrorItem button(const TapArea& area, std::string_view name, Tap tap) {
  MirrorItem item;
  item.role = MirrorRole::Button;
  item.text = std::string(name);
  item.left = clip(area.x.low, 0, kLayoutWidth);
  item.right = clip(area.x.high, 0, kLayoutWidth);
  item.top = clip(area.y.low, 0, kLayoutHeight);
  item.bottom = clip(area.y.high, 0, kLayoutHeight);
  item.band = {item.left, item.top, item.right, item.bottom};
  item.tap = tap;
  return item;
}

// Names a band by what is drawn in it: the picture nearest its middle, else the text (a text
// drawn as a button, "Next >>>"); a band with nothing drawn in it offers nothing to press.
std::optional<MirrorItem> name_band(const TapArea& area, std::vector<Picture>& pictures,
                                    std::vector<Text>& texts) {
  const Tap centre = middle(area);
  const auto distance = [&](Tap at) {
    return std::abs(at.y - centre.y) * kLayoutWidth + std::abs(at.x - centre.x);
  };
  Picture* best_picture = nullptr;
  for (Picture& picture : pictures) {
    const Tap at{picture.command->x, picture.command->y};
    if (picture.used || !area.contains(at)) continue;
    if (best_picture == nullptr ||
        distance(at) < distance({best_picture->command->x, best_picture->command->y})) {
      best_picture = &picture;
    }
  }
  if (best_picture != nullptr) {
    best_picture->used = true;
    MirrorItem item =
        button(area, best_picture->label, Tap{best_picture->command->x, best_picture->command->y});
    item.sprite = best_picture->command->sprite;
    item.pressed = best_picture->pressed;
    return item;
  }
  // A text is in the band where its lines and the band overlap; a tap there lands on both.
  const auto tap_on = [&](const Text& text) -> std::optional<Tap> {
    const double top = std::max(text.top, area.y.low);
    const double bottom = std::min(text.bottom, area.y.high);
    if (top >= bottom || !area.x.contains(text.anchor.x)) return std::nullopt;
    return Tap{text.anchor.x, (top + bottom) / 2};
  };
  // A text drawn as a button starts in its band; one that only reaches into it (the row above
  // "<<< Previous") is taken only when nothing starts there.
  Text* best_text = nullptr;
  Tap best_tap;
  for (const bool starts_inside : {true, false}) {
    for (Text& text : texts) {
      if (text.used || text.overlay) continue;
      if (starts_inside && !area.y.contains(text.top)) continue;
      const std::optional<Tap> at = tap_on(text);
      if (!at || !area.contains(*at)) continue;
      if (best_text == nullptr || distance(*at) < distance(best_tap)) {
        best_text = &text;
        best_tap = *at;
      }
    }
    if (best_text != nullptr) break;
  }
  if (best_text == nullptr) return std::nullopt;
  best_text->used = true;
  MirrorItem item = button(area, one_line(best_text->command->text), best_tap);
  // The text is what the finger sees of this button.
  item.font = best_text->command->font;
  item.left = best_text->left;
  item.right = best_text->right;
  item.top = best_text->top;
  item.bottom = best_text->bottom;
  return item;
}

}  // namespace

ScreenMirror mirror_screen(const Runtime& runtime, const DrawList& screens,
                           const Overlays& overlays, const DrawList& overlay_draw,
                           const TextMetrics& metrics) {
  ScreenMirror mirror;
  mirror.room = std::string(room_name(runtime.room()));
  std::string counted;
  for (const Controller* controller : runtime.live_controllers()) {
    if (controller->role() != Role::Screen) continue;
    mirror.screen = controller->serial();
    mirror.title = controller->title();
    counted = controller->counted();
  }
  mirror.covered = overlays.covers_app();

  std::vector<Text> texts;
  std::vector<Picture> pictures;
  if (!mirror.covered) {
    add_texts(screens, false, metrics, texts);
    add_pictures(screens, pictures);
  }
  add_texts(overlay_draw, true, metrics, texts);
  add_pictures(overlay_draw, pictures);

  const std::vector<TapArea> areas = runtime.tap_areas();
  mirror.bands = areas.size();
  if (!mirror.covered) {
    for (const TapArea& area : areas) {
      if (auto item = name_band(area, pictures, texts)) mirror.items.push_back(std::move(*item));
    }
  }
  // The exercises' pictograms are no buttons: each is read as its exercise, where it stands.
  if (!mirror.covered) add_pictograms(screens, pictures);
  for (const Picture& picture : pictures) {
    if (picture.used) continue;
    const SpriteCommand& sprite = *picture.command;
    if (sprite.sprite == kCloseSprite) {
      // The interstitial's close button: its picture is where a tap closes it.
      constexpr double kHalf = 32;
      const TapArea around{Span{sprite.x - kHalf, sprite.x + kHalf},
                           Span{sprite.y - kHalf, sprite.y + kHalf}};
      MirrorItem item = button(around, picture.label, Tap{sprite.x, sprite.y});
      item.sprite = sprite.sprite;
      mirror.items.push_back(std::move(item));
      continue;
    }
    // A labelled picture with no band (the advert banner) is read as its label.
    MirrorItem item;
    item.text = std::string(picture.label);
    item.left = item.right = sprite.x;
    item.top = item.bottom = sprite.y;
    item.sprite = sprite.sprite;
    mirror.items.push_back(std::move(item));
  }
  bool titled = false;
  for (const Text& text : texts) {
    if (text.used) continue;
    MirrorItem item;
    item.role = text.overlay                                   ? MirrorRole::Note
                : text.command->font == Font::Numeral          ? MirrorRole::Count
                : text.command->font == Font::Title && !titled ? MirrorRole::Title
                                                               : MirrorRole::Text;
    titled |= item.role == MirrorRole::Title;
    if (item.role == MirrorRole::Count) item.counted = counted;
    item.text = one_line(text.command->text);
    item.font = text.command->font;
    item.left = text.left;
    item.top = text.top;
    item.right = text.right;
    item.bottom = text.bottom;
    mirror.items.push_back(std::move(item));
  }
  std::stable_sort(mirror.items.begin(), mirror.items.end(),
                   [](const MirrorItem& a, const MirrorItem& b) {
                     if (a.top != b.top) return a.top < b.top;
                     return a.left < b.left;
                   });
  // A screen without a title font (the set and rest screens) is titled by its first text.
  if (!titled) {
    for (MirrorItem& item : mirror.items) {
      if (item.role == MirrorRole::Text) {
        item.role = MirrorRole::Title;
        break;
      }
    }
  }
  return mirror;
}

}  // namespace dravelle::frontend
