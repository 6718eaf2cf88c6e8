// What one frame draws: the screens record commands here, a back end renders them.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dravelle {

/// The four faces of the app.
enum class Font { Numeral, Title, Heading, Body };
/// Where a text's x lies: its centre, or its left edge.
enum class Align { Center, Left };
/// The two text colours.
enum class Color { Black, White };

/// Engine name of a font, as the headless driver prints it ("font_title").
[[nodiscard]] std::string_view font_name(Font font);

/// A text whose y is the top of its first line; CR LF starts a new line.
struct TextCommand {
  std::string text;
  Font font = Font::Body;
  double x = 0;
  double y = 0;
  Align align = Align::Center;
  Color color = Color::Black;
  friend bool operator==(const TextCommand&, const TextCommand&) = default;
};

/// A picture by name and frame, centred on (x, y).
struct SpriteCommand {
  std::string sprite;
  int frame = 0;
  double x = 0;
  double y = 0;
  friend bool operator==(const SpriteCommand&, const SpriteCommand&) = default;
};

using DrawCommand = std::variant<TextCommand, SpriteCommand>;

/// One frame's draw calls, in the order they were made.
class DrawList {
 public:
  /// Draws a text; `color` is the colour that the calling screen has selected.
  void text(std::string_view text, Font font, double x, double y, Align align = Align::Center,
            Color color = Color::Black) {
    commands_.emplace_back(TextCommand{std::string(text), font, x, y, align, color});
  }
  /// Draws frame `frame` of a sprite centred on (x, y).
  void sprite(std::string_view name, int frame, double x, double y) {
    commands_.emplace_back(SpriteCommand{std::string(name), frame, x, y});
  }
  /// Forgets the previous frame, keeping the storage for the next one.
  void clear() { commands_.clear(); }

  [[nodiscard]] const std::vector<DrawCommand>& commands() const { return commands_; }

 private:
  std::vector<DrawCommand> commands_;
};

}  // namespace dravelle
