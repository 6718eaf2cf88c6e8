// Draws a frame's DrawList with SDL: the app's pictures, each rasterised when a frame first
// shows it, and its four fonts, with every rendered line of text kept for the frames that follow.
// The window and the screenshot command both draw through this.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frontends/shared/look.hpp"
#include "frontends/shared/painter.hpp"
#include "frontends/shared/text_layout.hpp"
#include "platform/draw_list.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name

namespace dravelle::sdl {

/// Renders draw lists onto one SDL renderer whose logical size is the layout space.
class Painter final : public frontend::Painter {
 public:
  /// Opens the fonts in `assets`/fonts and lists the pictures in `assets`/sprites for
  /// `renderer`, reading none of them yet; nothing, with `error` set, when a font cannot be
  /// opened or the folder holds no picture.
  [[nodiscard]] static std::unique_ptr<Painter> create(SDL_Renderer* renderer,
                                                       const std::filesystem::path& assets,
                                                       std::string& error);
  ~Painter() override;
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  /// Paints the background: the rooms' colour above y = 900, the banner strip's below it.
  void clear() override;
  /// Draws the commands in order over what is there.
  void draw(const DrawList& draw) override;

  [[nodiscard]] double width(Font font, std::string_view line) const override;
  [[nodiscard]] double line_height(Font font) const override;

  /// Whether picture `name` exists; any frame of it draws.
  [[nodiscard]] bool has_sprite(std::string_view name) const;
  /// Frames loaded for `name`; 0 when there is no such picture.
  [[nodiscard]] int frame_count(std::string_view name) const;
  /// Size of a picture's frame 0 in layout units; 0 x 0 when there is none or it cannot be read.
  [[nodiscard]] std::pair<int, int> sprite_size(std::string_view name);
  /// Picture frames rasterised so far.
  [[nodiscard]] std::size_t rasterised() const { return rasterised_; }
  /// Lines of text rendered and kept so far.
  [[nodiscard]] std::size_t cached_lines() const { return texts_.size(); }
  /// Draws from now on in `theme`'s colours (the light one unless told).
  void set_theme(const frontend::Theme& theme);

 private:
  struct Image {
    SDL_Texture* texture = nullptr;
    int w = 0;
    int h = 0;
  };
  // One frame of a picture: its file until a draw first needs it, then its texture.
  struct Picture {
    std::filesystem::path file;
    Image image;
    bool failed = false;  // the file could not be read; it is not tried again
  };

  explicit Painter(SDL_Renderer* renderer) : renderer_(renderer) {}
  bool load_fonts(const std::filesystem::path& folder, std::string& error);
  bool list_sprites(const std::filesystem::path& folder, std::string& error);
  // The texture of `picture`, made from `pixels` (taken) or from its file; null when unreadable.
  const Image* picture_image(const std::string& name, Picture& picture, int frame,
                             SDL_Surface* pixels = nullptr);
  // The picture a command names, and the frame it draws; null when there is no such picture.
  Picture* find_picture(const SpriteCommand& sprite, int& frame);
  // Rasterises together the pictures of `draw` that no frame has shown yet.
  void rasterise_new(const DrawList& draw);
  const Image* line_image(Font font, Color color, std::string_view line);
  void draw_text(const TextCommand& text);
  void draw_sprite(const SpriteCommand& sprite);

  SDL_Renderer* renderer_;
  const frontend::Theme* theme_ = &frontend::kLightTheme;
  std::array<TTF_Font*, 4> fonts_{};
  std::filesystem::path label_face_;
  std::unordered_map<int, TTF_Font*>
      label_fonts_;  // by size, opened at the first label needing one
  std::unordered_map<std::string, std::vector<Picture>> sprites_;
  std::size_t rasterised_ = 0;
  std::unordered_map<std::string, Image> texts_;
  std::string key_;                           // scratch for the text cache's look-ups
  std::vector<frontend::PlacedLine> placed_;  // scratch for the lines of one text
};

}  // namespace dravelle::sdl
