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

}  // namespace

int main() {
  namespace look = dravelle::frontend;
  std::printf("{\n  \"layout\": {\"width\": %d, \"height\": %d, \"contentBottom\": %d},\n",
              dravelle::kLayoutWidth, dravelle::kLayoutHeight, dravelle::kContentBottom);
  std::printf("  \"colours\": {\n");
  colour("room", look::kRoomColour, ",");
  colour("strip", look::kStripColour, ",");
  colour("bars", look::kBarColour, ",");
  colour("white", look::kWhiteText, ",");
  colour("black", look::kBlackText, "");
  std::printf("  },\n  \"pressedShade\": %.2f,\n", look::kPressedShade);
  std::printf("  \"family\": \"%s\",\n  \"fonts\": [\n", look::kFontFamily);
  for (std::size_t i = 0; i < look::kFonts.size(); ++i) {
    const look::FontLook& f = look::kFonts[i];
    std::printf("    {\"file\": \"%s\", \"bold\": %s, \"size\": %d}%s\n", f.file,
                f.bold ? "true" : "false", f.size, i + 1 < look::kFonts.size() ? "," : "");
  }
  std::printf("  ]\n}\n");
  return 0;
}
