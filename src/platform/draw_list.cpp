/*
 * Gives each font its engine name; a value outside the enum gets the body font's name.
 */
#include "platform/draw_list.hpp"

namespace dravelle {

std::string_view font_name(Font font) {
  switch (font) {
    case Font::Numeral:
      return "font_numeral";
    case Font::Title:
      return "font_title";
    case Font::Heading:
      return "font_heading";
    case Font::Body:
      return "font_body";
  }
  return "font_body";
}

}  // namespace dravelle
