// Frames as PNG files, drawn with the window's own drawing code on SDL's software renderer, so
// that no display is needed.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/draw_list.hpp"

namespace dravelle::sdl {

class Painter;

/// Where the app's fonts and pictures are: beside the program, else in the build tree.
[[nodiscard]] std::filesystem::path assets_directory();

/// An off-screen frame of the layout space's size, one unit a pixel.
class Screenshots {
 public:
  /// Loads the pictures and fonts from `assets`; nothing, with `error` set, when that fails.
  [[nodiscard]] static std::unique_ptr<Screenshots> create(const std::filesystem::path& assets,
                                                           std::string& error);
  ~Screenshots();
  Screenshots(const Screenshots&) = delete;
  Screenshots& operator=(const Screenshots&) = delete;

  /// Draws `draw` over a fresh background; the pixels stay until the next render.
  void render(const DrawList& draw);
  /// Draws the screens' `screens` and the overlays' `overlays` over them, as the window does.
  void render(const DrawList& screens, const DrawList& overlays);
  /// Writes the last render as PNG; an error text when the file cannot be written.
  [[nodiscard]] std::optional<std::string> save_png(const std::filesystem::path& file) const;
  /// The pixel at (x, y) of the last render as 0xAARRGGBB.
  [[nodiscard]] std::uint32_t pixel(int x, int y) const;
  [[nodiscard]] Painter& painter() { return *painter_; }

 private:
  Screenshots() = default;
  struct Surface;
  std::unique_ptr<Surface> surface_;
  std::unique_ptr<Painter> painter_;
};

}  // namespace dravelle::sdl
