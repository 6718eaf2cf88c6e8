// Build step: rasterises each SVG picture named on the command line into the raster the
// painter reads beside it, with the same SDL_image the painter falls back on.
//   dravelle_rasterise OUT_FOLDER PICTURE.svg...

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>

#include "frontends/desktop/sdl/picture_raster.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT_FOLDER PICTURE.svg...\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path svg = argv[i];
    SDL_Surface* loaded = IMG_Load(svg.c_str());
    SDL_Surface* pixels =
        loaded == nullptr ? nullptr : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    const std::filesystem::path out = dravelle::sdl::raster_path(folder / svg.filename());
    if (!dravelle::sdl::write_raster(pixels, out)) {
      std::fprintf(stderr, "%s: cannot rasterise %s into %s\n", argv[0], svg.c_str(), out.c_str());
      status = 1;
    }
    SDL_FreeSurface(pixels);
  }
  IMG_Quit();
  return status;
}
