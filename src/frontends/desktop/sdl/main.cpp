// The desktop app: one portrait window showing the layout space, the runtime stepped at 30
// frames a second, mouse presses and touches as taps, the save file in the user's data folder.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "frontends/desktop/net/clients.hpp"
#include "frontends/desktop/sdl/devices.hpp"
#include "frontends/desktop/sdl/painter.hpp"
#include "frontends/desktop/sdl/screenshot.hpp"
#include "frontends/desktop/sdl/sdl_services.hpp"
#include "frontends/desktop/sdl/window_canvas.hpp"
#include "frontends/desktop/sdl/window_pump.hpp"
#include "frontends/desktop/services/commands.hpp"
#include "frontends/desktop/services/data_folder.hpp"
#include "frontends/desktop/services/desktop_reminders.hpp"
#include "frontends/desktop/services/local_clock.hpp"
#include "frontends/desktop/services/no_folder.hpp"
#include "frontends/desktop/services/notification_client.hpp"
#include "frontends/desktop/services/reminder_timers.hpp"
#include "frontends/desktop/services/single_instance.hpp"
#include "frontends/desktop/services/system_theme.hpp"
#include "frontends/shared/layout_fit.hpp"
#include "frontends/shared/overlays.hpp"
#include "frontends/shared/seeded_random.hpp"
#include "frontends/shell/shell.hpp"

namespace dravelle::sdl {
using desktop::SingleInstance;
using frontend::initial_window;
using frontend::PixelRect;

namespace {

// The window's pump, with the reminders looked at between frames: the window is in front when it
// has the keyboard's focus.
class RemindingPump final : public frontend::EventPump {
 public:
  RemindingPump(WindowPump& pump, Window& w, desktop::DesktopReminders* reminders,
                desktop::ReminderTimers* timers)
      : pump_(pump), w_(w), reminders_(reminders), timers_(timers) {}
  [[nodiscard]] std::uint64_t now() override { return pump_.now(); }
  bool pump(int wait_ms, frontend::FrameLoop& loop) override {
    const bool running = pump_.pump(wait_ms, loop);
    if (reminders_ != nullptr) {
      reminders_->tick((SDL_GetWindowFlags(w_.window) & SDL_WINDOW_INPUT_FOCUS) != 0);
    }
    if (timers_ != nullptr) timers_->reap();
    return running;
  }
  void present(bool whole) override { pump_.present(whole); }

 private:
  WindowPump& pump_;
  Window& w_;
  desktop::DesktopReminders* reminders_;
  desktop::ReminderTimers* timers_;
};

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

// The system's message box draws each line as it is, however wide: the text in lines of a width
// that a 640-pixel screen shows whole.
std::string native_lines(const std::string& text) {
  constexpr std::size_t kLineLength = 48;
  std::string lines;
  std::size_t line = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::size_t word = end - at;
    if (line > 0 && line + 1 + word > kLineLength) {
      lines += '\n';
      line = 0;
    } else if (line > 0) {
      lines += ' ';
      ++line;
    }
    lines.append(text, at, word);
    line += word;
    at = end + 1;
  }
  return lines;
}

// The message as the app's own message box, alone over the app's last frame, until it is tapped
// or a key is pressed, the user quits once more, or ten seconds have gone. The app is not
// stepped any more: nothing it does now could be saved.
void show_in_window(Painter& painter, const frontend::FrameLoop& loop, Window& w,
                    const std::string& text) {
  constexpr auto kPatience = std::chrono::seconds(10);
  frontend::OverlayDialogs dialogs(painter);
  dialogs.message_box(text);
  DrawList message;
  dialogs.draw(message);
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < give_up && !take_hangup()) {
    painter.clear();
    painter.draw(loop.screens());
    painter.draw(message);
    w.canvas->show(true);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 100) == 0) continue;
    do {
      switch (event.type) {
        case SDL_QUIT:
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERUP:
        case SDL_KEYDOWN:
          return;
        default:
          break;
      }
    } while (SDL_PollEvent(&event) != 0);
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
  const frontend::Theme& theme = desktop::system_theme(std::getenv("GTK_THEME"));
  painter->set_theme(theme);
  w.canvas->set_bars(theme.bars);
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
  // Reminders outlive the window in the data folder; without one they live in the banner alone.
  std::optional<ReminderFile> reminder_file;
  std::optional<desktop::ReminderTimers> timers;
  std::optional<desktop::DesktopReminders> reminders;
  if (folder) {
    reminder_file.emplace(*folder, clock, disk);
    timers.emplace(*folder, log);
    desktop::ReminderOutlets outlets{
        desktop::send_notification,
        [&timers](DateTime at, bool again) { timers->hand(at, again); }};
    reminders.emplace(*reminder_file, shell.overlays().notifications(), clock, log,
                      std::move(outlets));
    reminders->launch();
  }
  // A rest's end is told by the window's banner and, while the window is behind, by the desktop.
  SdlCues cues(sound, w.window, shell.overlays().notifications(), clock,
               desktop::send_notification);
  frontend::Services services{sound, links, display, system, clock, random, log, *social};
  services.cues = &cues;
  if (reminders) services.notifications = &*reminders;
  shell.assemble(services, folder.value_or(std::filesystem::path()),
                 folder ? static_cast<FileSystem&>(disk) : nowhere, SDL_GetPerformanceFrequency());
  // The window never waits for the disk: a write and its fsync run on a thread of their own.
  // Without a folder nothing reaches a disk.
  if (folder) shell.app().storage().write_in_background();
  shell.launch();
  WindowPump window_pump(w, instance, log, started);
  RemindingPump pump(window_pump, w, reminders ? &*reminders : nullptr,
                     timers ? &*timers : nullptr);
  quit_on_hangup();
  shell.run(pump);
  // Window close, SIGINT, SIGTERM and SIGHUP end here, the window still up.
  if (const auto unsaved = shell.app().last_try()) {
    log.line(*unsaved);
    // Over the window where the system can show one there, else on its own; where it has no
    // message system at all (no X core fonts, say), in the app's own window.
    const std::string lines = native_lines(*unsaved);
    const char* text = lines.c_str();
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Dravelle", text, w.window) != 0 &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Dravelle", text, nullptr) != 0) {
      show_in_window(*painter, shell.loop(), w, *unsaved);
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
  if (const auto status = dravelle::desktop::run_command(argc, argv)) return *status;
  return dravelle::sdl::run(argc > 0 ? argv[0] : "dravelle");
}
