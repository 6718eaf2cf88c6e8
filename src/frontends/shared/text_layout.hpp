// How a text command becomes lines on the screen; no font library here, widths come from a
// measuring function so that the rules can be checked without a display.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw_list.hpp"

namespace dravelle::frontend {

/// Font measurements in layout units, from the real fonts or a stand-in in tests.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  /// Width of one line of text.
  [[nodiscard]] virtual double width(Font font, std::string_view line) const = 0;
  /// Distance from one line's top to the next one's.
  [[nodiscard]] virtual double line_height(Font font) const = 0;
};

/// The lines of a text: a carriage return followed by a line feed starts a new line; a lone CR
/// or LF is kept as it stands.
[[nodiscard]] std::vector<std::string_view> split_lines(std::string_view text);

/// The left edge of a line `width` units wide drawn at `x` with `align`.
[[nodiscard]] double line_left(Align align, double x, double width);

/// The top of line `index` of a text whose first line's top is `y`.
[[nodiscard]] inline double line_top(double y, int index, double line_height) {
  return y + index * line_height;
}

/// Measures one line's width in layout units.
using MeasureLine = std::function<double(std::string_view line)>;

/// Breaks `text` at spaces into lines no wider than `max_width`, joined with CR LF; a word wider
/// than the limit stands on a line of its own. Existing CR LF breaks are kept.
[[nodiscard]] std::string wrap_words(std::string_view text, double max_width,
                                     const MeasureLine& measure);

/// One line of a text as it is drawn, in layout units.
struct PlacedLine {
  std::string text;  ///< empty for an empty line, which still takes its height
  double left = 0;
  double top = 0;
  double width = 0;
};

/// The widest a line drawn at `x` with `align` may be and stay kTextMargin inside the screen.
[[nodiscard]] double room_for_line(Align align, double x);

/// The lines of `text` as the front ends draw them, into `out` (cleared first): a line that would
/// come nearer than kTextMargin to the screen's edge is broken at spaces, and every line is placed
/// by the text's alignment. Each line is measured once.
void place_text(const TextCommand& text, const TextMetrics& metrics, std::vector<PlacedLine>& out);

}  // namespace dravelle::frontend
