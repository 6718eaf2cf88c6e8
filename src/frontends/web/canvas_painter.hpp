// Draws draw lists on the page's canvas (2D context), and measures text with the page's fonts.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "frontends/shared/painter.hpp"
#include "frontends/shared/text_layout.hpp"
#include "platform/draw_list.hpp"

namespace dravelle::web {

/// The canvas, in layout units; the page's script scales them to the backing store's pixels.
class CanvasPainter final : public frontend::Painter {
 public:
  /// Hands the pictures' labels to the page, which puts them on the preloaded pictures.
  CanvasPainter();

  /// Starts a frame: the backgrounds of the rooms and of the banner strip.
  void clear() override;
  /// Draws the commands in order over what is there.
  void draw(const DrawList& draw) override;

  [[nodiscard]] double width(Font font, std::string_view line) const override;
  [[nodiscard]] double line_height(Font font) const override;

 private:
  std::array<double, 4> line_heights_{};
  std::vector<frontend::PlacedLine> placed_;  // scratch for the lines of one text
};

}  // namespace dravelle::web
