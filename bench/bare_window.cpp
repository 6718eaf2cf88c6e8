// The floor for the desktop app's start-up figures: a bare SDL2 window that opens one font,
// draws one line of text, presents one frame and reports how long that took. With --stay it then
// waits for events until it is closed: the floor for a still screen's cost.
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 1000, 0);
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  TTF_Font* font = TTF_OpenFont(DRAVELLE_FLOOR_FONT, 19);
  if (renderer == nullptr || font == nullptr) return 1;
  SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Dravelle", SDL_Color{0, 0, 0, 255});
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, text);
  SDL_SetRenderDrawColor(renderer, 255, 248, 238, 255);
  SDL_RenderClear(renderer);
  const SDL_Rect at{100, 100, text->w, text->h};
  SDL_RenderCopy(renderer, texture, nullptr, &at);
  SDL_RenderPresent(renderer);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
  std::printf("first frame presented after %f ms\n", took.count());
  std::fflush(stdout);
  if (argc > 1 && std::strcmp(argv[1], "--stay") == 0) {
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
      if (event.type == SDL_WINDOWEVENT) {
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &at);
        SDL_RenderPresent(renderer);
      }
    }
  }
  SDL_DestroyTexture(texture);
  SDL_FreeSurface(text);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
