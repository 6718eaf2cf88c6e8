// How the layout space is fitted into a window of any size.
#pragma once

#include <optional>

#include "platform/layout_space.hpp"
#include "platform/runtime.hpp"

namespace dravelle::frontend {

/// A rectangle in window pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// Where the layout space lands in a window of `width` x `height` pixels: scaled to fit with the
/// same factor on both axes, centred, the rest left as bars.
[[nodiscard]] PixelRect letterbox(int width, int height);

/// A window position in pixels as a tap in layout units; nothing when it falls in a bar.
[[nodiscard]] std::optional<Tap> window_to_layout(int width, int height, double px, double py);

/// A position already in layout units (a mouse press once the renderer has scaled it, or a touch
/// normalised to the layout area) as a tap; nothing when it lies outside the layout space.
[[nodiscard]] std::optional<Tap> layout_tap(double x, double y);

/// The window size to open with on a display whose usable area is `width` x `height`: one unit
/// a pixel when it fits, otherwise the largest portrait window that does.
[[nodiscard]] PixelRect initial_window(int usable_width, int usable_height);

}  // namespace dravelle::frontend
