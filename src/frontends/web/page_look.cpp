// Prints the app's look as JSON for the page (run by node when the site is put together): the
// layout space, the colours and the fonts, so that the page's script and style hold no copy.
#include <cstdio>

#include "frontends/shared/look.hpp"
#include "platform/layout_space.hpp"

namespace {

using dravelle::frontend::Rgb;

void colour(const char* name, Rgb c, const char* after) {
  std::printf("    \"%s\": \"#%02X%02X%02X\"%s\n", name, c.r, c.g, c.b, after);
}

void theme(const char* name, const dravelle::frontend::Theme& t) {
  std::printf("  \"%s\": {\n", name);
  colour("room", t.room, ",");
  colour("strip", t.strip, ",");
  colour("bars", t.bars, ",");
  colour("white", t.white_text, ",");
  colour("black", t.black_text, ",");
  std::printf("    \"pictureShade\": %.2f\n  },\n", t.picture_shade);
}

}  // namespace

int main() {
  namespace look = dravelle::frontend;
  std::printf("{\n  \"layout\": {\"width\": %d, \"height\": %d, \"contentBottom\": %d},\n",
              dravelle::kLayoutWidth, dravelle::kLayoutHeight, dravelle::kContentBottom);
  theme("colours", look::kLightTheme);
  theme("dark", look::kDarkTheme);
  std::printf("  \"pressedShade\": %.2f,\n", look::kPressedShade);
  std::printf("  \"family\": \"%s\",\n  \"fonts\": [\n", look::kFontFamily);
  for (std::size_t i = 0; i < look::kFonts.size(); ++i) {
    const look::FontLook& f = look::kFonts[i];
    std::printf("    {\"file\": \"%s\", \"bold\": %s, \"size\": %d}%s\n", f.file,
                f.bold ? "true" : "false", f.size, i + 1 < look::kFonts.size() ? "," : "");
  }
  std::printf("  ]\n}\n");
  return 0;
}
