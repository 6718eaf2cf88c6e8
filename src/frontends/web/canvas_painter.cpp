/*
 * Passes draw commands to the page's script and asks it for text sizes. The constructor must run
 * first: it sends the sprite labels and fills the line heights that layout later reads. For a text
 * command, draw has place_text split it into lines, measured through this same painter, and sends
 * them one by one; a sprite goes over as it is.
 */
#include "frontends/web/canvas_painter.hpp"

#include <emscripten.h>

#include <string>

#include "frontends/shared/look.hpp"
#include "frontends/shared/sprite_labels.hpp"
#include "frontends/shared/text_layout.hpp"

// clang-format off
EM_JS(void, page_label, (const char* sprite, const char* text, int size, int chosen, int other,
                         int dx, int dy), {
  DravellePage.label(UTF8ToString(sprite), UTF8ToString(text), size, chosen, other, dx, dy);
});
EM_JS(void, page_begin, (), { DravellePage.begin(); });
EM_JS(int, page_still, (), { return DravellePage.still() ? 1 : 0; });
EM_JS(void, page_text, (const char* line, int font, double x, double y, int white), {
  DravellePage.text(UTF8ToString(line), font, x, y, white !== 0);
});
EM_JS(void, page_sprite, (const char* name, int frame, double x, double y, int pressed), {
  DravellePage.sprite(UTF8ToString(name), frame, x, y, pressed !== 0);
});
EM_JS(double, page_text_width, (int font, const char* line), {
  return DravellePage.textWidth(font, UTF8ToString(line));
});
EM_JS(double, page_line_height, (int font), { return DravellePage.lineHeight(font); });
// clang-format on

namespace dravelle::web {
namespace {

// Each channel must lie in 0 to 255, or it spills into its neighbour: 255, 128, 0 gives 0xFF8000.
int packed(frontend::Rgb c) {
  return (c.r << 16) | (c.g << 8) | c.b;
}

}  // namespace

CanvasPainter::CanvasPainter() {
  for (const frontend::SpriteLabel& label : frontend::sprite_labels()) {
    page_label(std::string(label.sprite).c_str(), std::string(label.text).c_str(), label.size,
               packed(label.chosen), packed(label.other), label.dx, label.dy);
  }
  // Read once and kept, so the page must be able to measure its fonts before the painter is made.
  for (int font = 0; font < 4; ++font) {
    line_heights_[static_cast<std::size_t>(font)] = page_line_height(font);
  }
}

void CanvasPainter::clear() {
  page_begin();
}

void CanvasPainter::draw(const DrawList& draw) {
  // Asked once per call, so that the sprites of one list agree.
  const bool still = page_still() != 0;
  for (const DrawCommand& command : draw.commands()) {
    if (const auto* text = std::get_if<TextCommand>(&command)) {
      frontend::place_text(*text, *this, placed_);
      for (const frontend::PlacedLine& line : placed_) {
        if (line.text.empty()) continue;
        page_text(line.text.c_str(), static_cast<int>(text->font), line.left, line.top,
                  text->color == Color::White ? 1 : 0);
      }
    } else if (const auto* sprite = std::get_if<SpriteCommand>(&command)) {
      const bool looping = sprite->sprite == frontend::kAnimatedPicture;
      // While the page is still, the looping picture is held at frame 0; other sprites keep their
      // own frame.
      page_sprite(sprite->sprite.c_str(), still && looping ? 0 : sprite->frame, sprite->x,
                  sprite->y, pressed(*sprite) ? 1 : 0);
    }
  }
}

double CanvasPainter::width(Font font, std::string_view line) const {
  // A string_view need not end in a null, which UTF8ToString relies on, hence the copy.
  return page_text_width(static_cast<int>(font), std::string(line).c_str());
}

double CanvasPainter::line_height(Font font) const {
  return line_heights_[static_cast<std::size_t>(font)];
}

}  // namespace dravelle::web
