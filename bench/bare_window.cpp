// The floor for the desktop app's start-up figures: a bare SDL2 window that opens one font,
// draws one line of text, presents one frame and reports how long that took. It draws with SDL's
// default renderer, or with --surface on the window's own surface as the app does. With --stay it
// then waits for events until it is closed: the floor for a still screen's cost; with --wake30 it
// also wakes 30 times a second and draws nothing, as a frame loop at 30 frames a second does on a
// screen that does not change.
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

bool has_flag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  const bool surface = has_flag(argc, argv, "--surface");
  if (surface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 1000, 0);
  TTF_Font* font = TTF_OpenFont(DRAVELLE_FLOOR_FONT, 19);
  if (window == nullptr || font == nullptr) return 1;
  SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Dravelle", SDL_Color{0, 0, 0, 255});
  SDL_Rect at{100, 100, text->w, text->h};
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  // Draws the frame and presents it.
  auto present = [&] {
    if (surface) {
      SDL_Surface* pixels = SDL_GetWindowSurface(window);
      SDL_FillRect(pixels, nullptr, SDL_MapRGB(pixels->format, 255, 248, 238));
      SDL_BlitSurface(text, nullptr, pixels, &at);
      SDL_UpdateWindowSurface(window);
    } else {
      SDL_SetRenderDrawColor(renderer, 255, 248, 238, 255);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, &at);
      SDL_RenderPresent(renderer);
    }
  };
  if (!surface) {
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) return 1;
    texture = SDL_CreateTextureFromSurface(renderer, text);
  }
  present();
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
  std::printf("first frame presented after %f ms\n", took.count());
  std::fflush(stdout);
  if (has_flag(argc, argv, "--stay")) {
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
      if (event.type == SDL_WINDOWEVENT) present();
    }
  } else if (has_flag(argc, argv, "--wake30")) {
    SDL_Event event;
    for (bool open = true; open;) {
      const Uint64 next = SDL_GetTicks64() + 1000 / 30;
      for (Sint64 left = 1; open && left > 0; left = static_cast<Sint64>(next - SDL_GetTicks64())) {
        if (SDL_WaitEventTimeout(&event, static_cast<int>(left)) == 0) continue;
        if (event.type == SDL_QUIT) open = false;
        if (event.type == SDL_WINDOWEVENT) present();
      }
    }
  }
  if (texture != nullptr) SDL_DestroyTexture(texture);
  SDL_FreeSurface(text);
  TTF_CloseFont(font);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
