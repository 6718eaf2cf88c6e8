/*
 * Scales and centres the layout space in a window and maps positions back. letterbox() does the
 * fitting, window_to_layout() undoes it and leaves the bounds check to layout_tap(), and
 * initial_window() takes its size from letterbox() on small displays.
 */
#include "frontends/shared/layout_fit.hpp"

#include <algorithm>
#include <cmath>

namespace dravelle::frontend {

PixelRect letterbox(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const double scale = std::min(static_cast<double>(width) / kLayoutWidth,
                                static_cast<double>(height) / kLayoutHeight);
  // At least one pixel, so that w == 0 marks only an empty window and window_to_layout() has a
  // divisor.
  const int w = std::max(1, static_cast<int>(std::floor(kLayoutWidth * scale + 0.5)));
  const int h = std::max(1, static_cast<int>(std::floor(kLayoutHeight * scale + 0.5)));
  return PixelRect{(width - w) / 2, (height - h) / 2, w, h};
}

std::optional<Tap> window_to_layout(int width, int height, double px, double py) {
  const PixelRect box = letterbox(width, height);
  if (box.w == 0) return std::nullopt;
  return layout_tap((px - box.x) * kLayoutWidth / box.w, (py - box.y) * kLayoutHeight / box.h);
}

std::optional<Tap> layout_tap(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  // The far edges count as outside, so a press in a bar is dropped, not clamped.
  if (x < 0 || x >= kLayoutWidth || y < 0 || y >= kLayoutHeight) return std::nullopt;
  return Tap{x, y};
}

PixelRect initial_window(int usable_width, int usable_height) {
  if (usable_width >= kLayoutWidth && usable_height >= kLayoutHeight) {
    return PixelRect{0, 0, kLayoutWidth, kLayoutHeight};
  }
  PixelRect box = letterbox(usable_width, usable_height);
  box.x = 0;
  box.y = 0;
  return box;
}

}  // namespace dravelle::frontend
