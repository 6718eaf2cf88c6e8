// dravelle-null: the app on the null front end, for a number of frames, with no display, sound or
// network; it prints the room it ended in. A new front end starts from this folder.
//
//   dravelle-null DATA_DIR [FRAMES]
#include <charconv>
#include <cstdio>
#include <string_view>

#include "frontends/null/null_frontend.hpp"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: dravelle-null DATA_DIR [FRAMES]\n", stderr);
    return 2;
  }
  std::uint64_t frames = 30;
  if (argc == 3) {
    const std::string_view text = argv[2];
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), frames);
    if (ec != std::errc() || end != text.data() + text.size()) {
      std::fputs("dravelle-null: FRAMES is not a whole number\n", stderr);
      return 2;
    }
  }
  dravelle::null::NullFrontEnd front_end(argv[1]);
  front_end.run({}, frames);
  const auto& runtime = front_end.shell.app().runtime();
  std::printf("%llu frames, %zu painted, %s\n", static_cast<unsigned long long>(runtime.frame()),
              front_end.painter.frames(), dravelle::room_name(runtime.room()).data());
  return 0;
}
