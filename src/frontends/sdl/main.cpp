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

#include "app/root/app.hpp"
#include "frontends/net/clients.hpp"
#include "frontends/sdl/devices.hpp"
#include "frontends/sdl/no_folder.hpp"
#include "frontends/sdl/painter.hpp"
#include "frontends/sdl/screenshot.hpp"
#include "frontends/sdl/sdl_services.hpp"
#include "frontends/sdl/single_instance.hpp"
#include "frontends/sdl/window_canvas.hpp"
#include "frontends/shared/frame_loop.hpp"
#include "frontends/shared/house_ads.hpp"
#include "frontends/shared/layout_fit.hpp"
#include "frontends/shared/overlays.hpp"

namespace dravelle::sdl {
using frontend::FrameLoop;
using frontend::initial_window;
using frontend::Overlays;
using frontend::PixelRect;
using frontend::PromptInput;
using frontend::PromptKey;

namespace {

constexpr const char* kNoDisplay =
    "dravelle: no display to open a window on; run it under a virtual one: "
    "xvfb-run -s '-screen 0 640x1000x24' ";

// Digits and every other character arrive as typed text (SDL_TEXTINPUT); these are the keys
// that edit or answer the prompt.
std::optional<PromptInput> prompt_key(const SDL_Keysym& keysym) {
  const bool paste = (keysym.sym == SDLK_v && (keysym.mod & KMOD_CTRL) != 0) ||
                     (keysym.sym == SDLK_INSERT && (keysym.mod & KMOD_SHIFT) != 0);
  if (paste) {
    char* text = SDL_GetClipboardText();
    PromptInput input{PromptKey::Text, 0, text != nullptr ? text : ""};
    SDL_free(text);
    return input;
  }
  switch (keysym.sym) {
    case SDLK_BACKSPACE:
      return PromptInput{PromptKey::Backspace};
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return PromptInput{PromptKey::Confirm};
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return PromptInput{PromptKey::Cancel};
    default:
      return std::nullopt;
  }
}

// The folder SDL names for the app's own data, made if need be; nothing when there is none, and
// the run then saves nowhere.
std::optional<std::filesystem::path> data_directory(Log& log) {
  if (char* pref = SDL_GetPrefPath("Dravelle", "Dravelle")) {
    std::filesystem::path path(pref);
    SDL_free(pref);
    return path;
  }
  log.line(std::string("no data folder (") + SDL_GetError() + "); nothing is saved this run");
  return std::nullopt;
}

struct Window {
  SDL_Window* window = nullptr;
  std::unique_ptr<WindowCanvas> canvas;
  ~Window() { close(); }
  void close() {
    canvas.reset();
    if (window != nullptr) SDL_DestroyWindow(window);
    window = nullptr;
  }
};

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

// Hands one event to the frame loop; false once the user quits.
bool handle(const SDL_Event& event, const WindowCanvas& canvas, FrameLoop& loop) {
  switch (event.type) {
    case SDL_QUIT:
      return false;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
        if (const auto tap = canvas.tap_at(event.button.x, event.button.y)) loop.tap(*tap);
      }
      return true;
    case SDL_FINGERDOWN:
      if (const auto tap = canvas.touch_at(event.tfinger.x, event.tfinger.y)) loop.tap(*tap);
      return true;
    case SDL_KEYDOWN:
      if (const auto input = prompt_key(event.key.keysym)) loop.key(*input);
      return true;
    case SDL_TEXTINPUT:
      loop.key(PromptInput{PromptKey::Text, 0, event.text.text});
      return true;
    case SDL_WINDOWEVENT:
      // Only what loses the window's pixels or changes its size asks for a whole picture.
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          loop.window_changed();
          break;
        default:
          break;
      }
      return true;
    default:
      return true;
  }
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
  LocalClock clock;
  SeededRandom random;
  std::unique_ptr<DrawnAds> ads = make_house_ads();
  Overlays overlays(*painter, ads.get(), log);
  // The device login shows its code through the app's own message box.
  std::unique_ptr<Social> social = make_desktop_social(log, overlays.dialogs(), links);
  PosixFileSystem disk;
  NoFolder nowhere;
  App app(Platform{sound, links, display, system, clock, random, overlays.dialogs(),
                   overlays.notifications(), log, *social, *ads},
          folder.value_or(std::filesystem::path()),
          folder ? static_cast<FileSystem&>(disk) : nowhere);
  app.launch();

  FrameLoop loop(app.runtime(), overlays, sound, clock, SDL_GetPerformanceFrequency());
  loop.start(SDL_GetPerformanceCounter());
  bool first_frame = true;
  for (bool running = true; running;) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, loop.wait_ms(SDL_GetPerformanceCounter())) != 0) {
      do {
        running = handle(event, *w.canvas, loop) && running;
      } while (SDL_PollEvent(&event) != 0);
    }
    if (instance != nullptr && instance->raise_requested()) {
      SDL_RestoreWindow(w.window);
      SDL_RaiseWindow(w.window);
    }
    if (!loop.advance(SDL_GetPerformanceCounter())) continue;
    painter->clear();
    if (!overlays.covers_app()) painter->draw(loop.screens());
    painter->draw(loop.overlays());
    w.canvas->show(loop.take_whole());
    if (first_frame) {
      first_frame = false;
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - started;
      log.line("first frame presented after " + std::to_string(took.count()) + " ms");
    }
  }
  // Every action has written the save file already; ending the controllers releases the rest.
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
  (void)argc;
  return dravelle::sdl::run(argc > 0 ? argv[0] : "dravelle");
}
