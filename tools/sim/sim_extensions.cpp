#include "tools/sim/sim_extensions.hpp"

#ifdef DRAVELLE_SIM_SCREENSHOT
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "frontends/desktop/sdl/painter.hpp"
#include "frontends/desktop/sdl/screenshot.hpp"
#endif

namespace dravelle {

void add_sim_extensions(ScriptRunner& runner) {
#ifdef DRAVELLE_SIM_SCREENSHOT
  // The pictures and fonts load at the first screenshot and serve every later one.
  auto shots = std::make_shared<std::unique_ptr<sdl::Screenshots>>();
  runner.add_command("screenshot", [shots](Simulator& sim, const std::vector<std::string>& args) {
    if (args.size() != 1) throw ScriptError{"expected: screenshot FILE.png"};
    if (*shots == nullptr) {
      std::string error;
      *shots = sdl::Screenshots::create(sdl::assets_directory(), error);
      if (*shots == nullptr) throw ScriptError{"screenshot: " + error};
      // The dark room is the window's where the desktop asks for it; here it is asked for by
      // name, so that the pictures never depend on the theme of the machine drawing them.
      const char* theme = std::getenv("DRAVELLE_THEME");
      if (theme != nullptr && std::string_view{theme} == "dark") {
        (*shots)->painter().set_theme(frontend::kDarkTheme);
      } else if (theme != nullptr && *theme != '\0' && std::string_view{theme} != "light") {
        throw ScriptError{"screenshot: DRAVELLE_THEME is light or dark"};
      }
    }
    DrawList overlays;
    sim.window_view().draw(overlays, (*shots)->painter());
    (*shots)->render(sim.app().runtime().last_draw(), overlays);
    if (const auto error = (*shots)->save_png(args[0])) throw ScriptError{"screenshot: " + *error};
  });
#else
  (void)runner;
#endif
}

}  // namespace dravelle
