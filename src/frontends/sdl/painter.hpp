// Draws a frame's DrawList with SDL: the app's pictures, loaded once, and its four fonts, with
// every rendered line of text kept for the frames that follow. The window and the screenshot
// command both draw through this.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frontends/shared/overlays.hpp"
#include "platform/draw_list.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace dravelle::sdl {

/// The face file and pixel size of each of the app's fonts, at one unit a pixel.
struct FontFace {
  Font font;
  const char* file;
  int size;
};

/// The four fonts, by Font.
[[nodiscard]] const FontFace& font_face(Font font);

/// The pictures read into memory and labelled, before any renderer exists: that takes a while,
/// so the window can be opened meanwhile on another thread. Nothing else may use the font
/// library until the reading is done.
class PictureFiles {
 public:
  /// Reads every NAME.svg and NAME.FRAME.svg in `assets`/sprites and puts the labels on them in
  /// the font of `assets`/fonts; `error` is set on a failure.
  [[nodiscard]] static PictureFiles read(const std::filesystem::path& assets);
  PictureFiles() = default;
  PictureFiles(PictureFiles&& other) noexcept;
  PictureFiles& operator=(PictureFiles&& other) noexcept;
  ~PictureFiles();

  struct Picture {
    std::string name;
    int frame = 0;
    SDL_Surface* pixels = nullptr;
  };
  std::vector<Picture> pictures;
  std::string error;
};

/// Renders draw lists onto one SDL renderer whose logical size is the layout space.
class Painter final : public frontend::TextMetrics {
 public:
  /// Loads every picture in `assets`/sprites and the fonts in `assets`/fonts for `renderer`;
  /// nothing, with `error` set, when a font or the picture folder cannot be loaded.
  [[nodiscard]] static std::unique_ptr<Painter> create(SDL_Renderer* renderer,
                                                       const std::filesystem::path& assets,
                                                       std::string& error);
  /// As above, with the pictures read beforehand.
  [[nodiscard]] static std::unique_ptr<Painter> create(SDL_Renderer* renderer,
                                                       const std::filesystem::path& assets,
                                                       PictureFiles pictures, std::string& error);
  ~Painter() override;
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  /// Clears to the background: the rooms' colour above y = 900, the banner strip's below it.
  void clear();
  /// Draws the commands in order over what is there.
  void draw(const DrawList& draw);

  [[nodiscard]] double width(Font font, std::string_view line) const override;
  [[nodiscard]] double line_height(Font font) const override;

  /// Whether picture `name` exists; any frame of it draws.
  [[nodiscard]] bool has_sprite(std::string_view name) const;
  /// Frames loaded for `name`; 0 when there is no such picture.
  [[nodiscard]] int frame_count(std::string_view name) const;
  /// Size of a picture's frame 0 in layout units; 0 x 0 when there is none.
  [[nodiscard]] std::pair<int, int> sprite_size(std::string_view name) const;
  /// Lines of text rendered and kept so far.
  [[nodiscard]] std::size_t cached_lines() const { return texts_.size(); }
  /// Names of the pictures that a draw list asked for and that do not exist.
  [[nodiscard]] const std::vector<std::string>& missing() const { return missing_; }

 private:
  struct Image {
    SDL_Texture* texture = nullptr;
    int w = 0;
    int h = 0;
    SDL_Surface* pixels = nullptr;  // a picture's pixels until its first draw makes the texture
  };

  explicit Painter(SDL_Renderer* renderer) : renderer_(renderer) {}
  bool load_fonts(const std::filesystem::path& folder, std::string& error);
  bool load_sprites(PictureFiles& pictures, std::string& error);
  const Image* line_image(Font font, Color color, std::string_view line);
  void draw_text(const TextCommand& text);
  void draw_sprite(const SpriteCommand& sprite);

  SDL_Renderer* renderer_;
  std::array<TTF_Font*, 4> fonts_{};
  std::unordered_map<std::string, std::vector<Image>> sprites_;
  std::unordered_map<std::string, Image> texts_;
  std::vector<std::string> missing_;
  std::string key_;  // scratch for the text cache's look-ups
};

}  // namespace dravelle::sdl
