// The desktop app: one portrait window showing the layout space, the runtime stepped at 30
// frames a second, mouse presses and touches as taps, the save file in the user's data folder.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "frontends/desktop/backup_command.hpp"
#include "frontends/desktop/data_folder.hpp"
#include "frontends/desktop/local_clock.hpp"
#include "frontends/desktop/no_folder.hpp"
#include "frontends/desktop/single_instance.hpp"
#include "frontends/net/clients.hpp"
#include "frontends/sdl/devices.hpp"
#include "frontends/sdl/painter.hpp"
#include "frontends/sdl/screenshot.hpp"
#include "frontends/sdl/sdl_services.hpp"
#include "frontends/sdl/window_canvas.hpp"
#include "frontends/sdl/window_pump.hpp"
#include "frontends/shared/layout_fit.hpp"
#include "frontends/shared/seeded_random.hpp"
#include "frontends/shell/shell.hpp"

namespace dravelle::sdl {
using desktop::SingleInstance;
using frontend::initial_window;
using frontend::PixelRect;

namespace {

constexpr const char* kNoDisplay =
    "dravelle: no display to open a window on; run it under a virtual one: "
    "xvfb-run -a -s '-screen 0 640x1100x24' ";

// The app's own data folder, made if need be; nothing when there is none, and the run then
// saves nowhere.
std::optional<std::filesystem::path> data_directory(Log& log) {
  std::string why;
  if (auto folder = desktop::data_folder("Dravelle", "Dravelle", why)) return folder;
  log.line("no data folder (" + why + "); nothing is saved this run");
  return std::nullopt;
}

// Opens SDL's video on the session's display; false when there is none to open.
bool open_video(const Session& session) {
  for (const std::string& driver : video_drivers(session)) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
  }
  return false;
}

// The window with its canvas; false, after saying why, when there is none to open.
bool open_window(const char* program, Window& w) {
  SDL_Rect usable{0, 0, kLayoutWidth, kLayoutHeight};
  SDL_GetDisplayUsableBounds(0, &usable);
  const PixelRect size = initial_window(usable.w, usable.h - 40);  // room for a title bar
  w.window = SDL_CreateWindow("Dravelle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                              size.h, SDL_WINDOW_RESIZABLE);
  std::string why;
  if (w.window != nullptr) {
    w.canvas = WindowCanvas::create(w.window, why);
  } else {
    why = SDL_GetError();
  }
  if (w.canvas == nullptr) {
    std::fprintf(stderr, "%s%s (%s)\n", kNoDisplay, program, why.c_str());
    w.close();
    return false;
  }
  SDL_SetWindowMinimumSize(w.window, kLayoutWidth / 4, kLayoutHeight / 4);
  return true;
}

// Runs the app in the open window until the user quits.
int run_app(Window& w, const Session& session, Log& log,
            const std::optional<std::filesystem::path>& folder, SingleInstance* instance,
            const std::chrono::steady_clock::time_point started) {
  std::string error;
  std::unique_ptr<Painter> painter =
      Painter::create(w.canvas->renderer(), assets_directory(), error);
  if (painter == nullptr) {
    std::fprintf(stderr, "dravelle: %s\n", error.c_str());
    return 1;
  }
  SdlSound sound(log, audio_drivers(session));
  SdlLinks links(log);
  SdlDisplay display;
  SdlSystem system;
  desktop::LocalClock clock;
  frontend::SeededRandom random;
  PosixFileSystem disk;
  desktop::NoFolder nowhere;
  std::unique_ptr<Social> social;  // declared before the shell, so that it outlives the app
  frontend::Shell shell(*painter);
  // The device login shows its code through the app's own message box.
  social = make_desktop_social(log, shell.overlays().dialogs(), links);
  shell.assemble({sound, links, display, system, clock, random, log, *social},
                 folder.value_or(std::filesystem::path()),
                 folder ? static_cast<FileSystem&>(disk) : nowhere, SDL_GetPerformanceFrequency());
  shell.launch();
  WindowPump pump(w, instance, log, started);
  shell.run(pump);
  // Window close and SIGTERM (SDL turns it into a quit) end here, the window still up.
  if (const auto unsaved = shell.app().last_try()) {
    log.line(*unsaved);
    // Over the window where the system can show one there, else on its own.
    const char* text = unsaved->c_str();
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Dravelle", text, w.window) != 0) {
      (void)SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Dravelle", text, nullptr);
    }
  }
  return 0;
}

int run(const char* program) {
  const auto started = std::chrono::steady_clock::now();
  // Touches arrive as touches and mouse presses as mouse presses, never one as the other too.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The canvas goes to the window through the display's own shared memory, not through OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const Session session = Session::current();
  if (!open_video(session)) {
    std::fprintf(stderr, "%s%s\n", kNoDisplay, program);
    return 1;
  }
  SdlLog log;
  const std::optional<std::filesystem::path> folder = data_directory(log);
  std::optional<SingleInstance> instance;
  if (folder) {
    instance.emplace(*folder);
    if (instance->claim() == SingleInstance::Claim::AlreadyRunning) {
      const bool asked = instance->ask_to_raise();
      std::fprintf(stderr, "dravelle: already running on %s; %s\n", folder->c_str(),
                   asked ? "its window is brought forward" : "switch to its window");
      SDL_Quit();
      return 0;
    }
    if (instance->claim() == SingleInstance::Claim::NotAFile) {
      std::fprintf(stderr,
                   "dravelle: %s is not a regular file, so the folder cannot be kept to "
                   "one window; remove it and start again\n",
                   SingleInstance::lock_path(*folder).c_str());
      SDL_Quit();
      return 1;
    }
  }
  int status = 1;
  {
    Window w;
    if (open_window(program, w)) {
      status = run_app(w, session, log, folder, instance ? &*instance : nullptr, started);
    }
  }
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return status;
}

}  // namespace
}  // namespace dravelle::sdl

int main(int argc, char** argv) {
  if (const auto status = dravelle::desktop::run_backup_command(argc, argv)) return *status;
  return dravelle::sdl::run(argc > 0 ? argv[0] : "dravelle");
}
