#include "frontends/desktop/sdl/window_pump.hpp"

#include <signal.h>

#include <algorithm>
#include <optional>
#include <string>

#include "frontends/shared/overlays.hpp"

namespace dravelle::sdl {
using frontend::FrameLoop;
using frontend::PromptInput;
using frontend::PromptKey;

namespace {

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

// Set by the handler, taken by the next pump: a signal handler may do nothing more.
volatile sig_atomic_t hung_up = 0;

void on_hangup(int) {
  hung_up = 1;
}

// How far a pointer may move, in window pixels, and its press still be a tap: what a phone
// allows a finger.
constexpr double kSlopPixels = 10;

}  // namespace

void quit_on_hangup() {
  struct sigaction action {};
  action.sa_handler = on_hangup;
  sigemptyset(&action.sa_mask);
  (void)sigaction(SIGHUP, &action, nullptr);
}

bool take_hangup() {
  const bool came = hung_up != 0;
  hung_up = 0;
  return came;
}

// A press is a tap only once it comes up over the same button without sliding (FrameLoop). One
// press at a time: another finger, or another button, makes it a gesture rather than a tap.
void WindowPump::press(Pointer pointer, std::optional<Tap> at, FrameLoop& loop) {
  if (pressing_ && *pressing_ != pointer) {
    cancel(loop);
    return;
  }
  loop.cancel_press();
  pressing_.reset();
  if (!at) return;  // in a bar
  pressing_ = pointer;
  loop.press(*at, w_.canvas->units(kSlopPixels));
}

void WindowPump::release(Pointer pointer, std::optional<Tap> at, FrameLoop& loop) {
  if (!pressing_ || *pressing_ != pointer) return;
  pressing_.reset();
  if (at) {
    loop.release(*at);
  } else {
    loop.cancel_press();
  }
}

void WindowPump::cancel(FrameLoop& loop) {
  pressing_.reset();
  loop.cancel_press();
}

// Hands one event to the frame loop; false once the user quits. Touches that SDL would also
// send as mouse events are not taken twice.
bool WindowPump::handle(const SDL_Event& event, FrameLoop& loop) {
  const WindowCanvas& canvas = *w_.canvas;
  const Pointer mouse{true};
  switch (event.type) {
    case SDL_QUIT:
      return false;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID) return true;
      if (event.button.button == SDL_BUTTON_LEFT) {
        press(mouse, canvas.tap_at(event.button.x, event.button.y), loop);
      } else if (pressing_) {
        cancel(loop);
      }
      return true;
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID && pressing_ == mouse) {
        if (const auto at = canvas.follow_at(event.motion.x, event.motion.y)) loop.move(*at);
      }
      return true;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
        release(mouse, canvas.follow_at(event.button.x, event.button.y), loop);
      }
      return true;
    case SDL_FINGERDOWN:
      press(Pointer{false, event.tfinger.touchId, event.tfinger.fingerId},
            canvas.touch_at(event.tfinger.x, event.tfinger.y), loop);
      return true;
    case SDL_FINGERMOTION:
      if (pressing_ == Pointer{false, event.tfinger.touchId, event.tfinger.fingerId}) {
        if (const auto at = canvas.follow_touch_at(event.tfinger.x, event.tfinger.y)) {
          loop.move(*at);
        }
      }
      return true;
    case SDL_FINGERUP:
      release(Pointer{false, event.tfinger.touchId, event.tfinger.fingerId},
              canvas.follow_touch_at(event.tfinger.x, event.tfinger.y), loop);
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
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Another window took the pointer: whatever comes up later is no tap.
          cancel(loop);
          break;
        default:
          break;
      }
      return true;
    default:
      return true;
  }
}

bool WindowPump::pump(int wait_ms, FrameLoop& loop) {
  bool running = !take_hangup();
  SDL_Event event;
  // A later launch's request to come forward arrives on a socket that SDL does not wait on: a
  // still screen looks at it twice a second rather than sleeping through it.
  constexpr int kRaisePollMs = 500;
  if (instance_ != nullptr) wait_ms = std::min(wait_ms, kRaisePollMs);
  if (SDL_WaitEventTimeout(&event, wait_ms) != 0) {
    do {
      running = handle(event, loop) && running;
    } while (SDL_PollEvent(&event) != 0);
  }
  if (instance_ != nullptr && instance_->raise_requested()) {
    SDL_RestoreWindow(w_.window);
    SDL_RaiseWindow(w_.window);
  }
  return running;
}

void WindowPump::present(bool whole) {
  w_.canvas->show(whole);
  if (first_frame_) {
    first_frame_ = false;
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - started_;
    log_.line("first frame presented after " + std::to_string(took.count()) + " ms");
  }
}

}  // namespace dravelle::sdl
