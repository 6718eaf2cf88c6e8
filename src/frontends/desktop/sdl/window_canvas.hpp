// The window's pixels: every frame is drawn at one unit a pixel on SDL's software renderer into a
// canvas of the layout space's size, and only the part that changed is scaled into the window and
// sent to the display. A still screen then costs nothing, and a blinking icon only its own box.
// What changed is told by a hash of each tile of the canvas, not by a second copy of it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/shared/layout_fit.hpp"
#include "frontends/shared/look.hpp"
#include "platform/runtime.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace dravelle::sdl {

/// The canvas of one window; the window must outlive it and must have no renderer of its own.
class WindowCanvas {
 public:
  /// Opens the canvas for `window`; nothing, with `error` set, when the window has no surface.
  [[nodiscard]] static std::unique_ptr<WindowCanvas> create(SDL_Window* window, std::string& error);
  ~WindowCanvas();
  WindowCanvas(const WindowCanvas&) = delete;
  WindowCanvas& operator=(const WindowCanvas&) = delete;

  /// Draws into the canvas, in layout units.
  [[nodiscard]] SDL_Renderer* renderer() const { return renderer_; }
  /// Shows what changed on the canvas since the last call; everything when `whole` (the window
  /// was exposed or resized). The window pixels it sent, none when nothing changed.
  frontend::PixelRect show(bool whole);
  /// A press at window position (x, y) as a tap; nothing when it falls in a bar.
  [[nodiscard]] std::optional<Tap> tap_at(double x, double y) const;
  /// A touch given as a fraction of the window in each direction as a tap.
  [[nodiscard]] std::optional<Tap> touch_at(double fx, double fy) const;
  /// Where a pointer that is pressing has got to, at window position (x, y), in layout units:
  /// over a bar or outside the window too, as it slides away; nothing while the window has no
  /// size.
  [[nodiscard]] std::optional<Tap> follow_at(double x, double y) const;
  /// The same for a touch given as a fraction of the window.
  [[nodiscard]] std::optional<Tap> follow_touch_at(double fx, double fy) const;
  /// How many layout units `pixels` window pixels span at the window's scale now.
  [[nodiscard]] double units(double pixels) const;
  /// The colour beside the layout space, the theme's bars; the next show() is whole.
  void set_bars(frontend::Rgb bars) {
    bars_ = bars;
    width_ = 0;
  }

  /// For one window pixel column or row: the two canvas pixels it lies between and the weight
  /// of the second, out of 256.
  struct Sample {
    int first = 0;
    int second = 0;
    std::uint32_t weight = 0;
  };

 private:
  explicit WindowCanvas(SDL_Window* window) : window_(window) {}
  void fit(int width, int height);

  SDL_Window* window_;
  SDL_Surface* canvas_ = nullptr;
  std::vector<std::uint64_t> tiles_;  // each tile's hash as last sent to the window; none yet
  SDL_Renderer* renderer_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  frontend::Rgb bars_ = frontend::kBarColour;
  frontend::PixelRect box_;
  std::vector<Sample> columns_;
  std::vector<Sample> rows_;
};

}  // namespace dravelle::sdl
