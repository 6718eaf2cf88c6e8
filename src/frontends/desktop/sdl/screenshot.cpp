/*
 * Draws frames into a surface in memory through SDL's software renderer and reads them back, as a
 * PNG or one pixel at a time. The surface, the renderer on it and the painter are made in that
 * order, each needing the one before, and go in the reverse order. A render replaces the whole
 * picture, and the readers see whatever the last one left.
 */
#include "frontends/desktop/sdl/screenshot.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include "frontends/desktop/sdl/painter.hpp"
#include "platform/layout_space.hpp"

#ifndef DRAVELLE_ASSETS_DIR
// Used when the build names no folder; being relative, it depends on the working directory.
#define DRAVELLE_ASSETS_DIR "assets"
#endif

namespace dravelle::sdl {

std::filesystem::path assets_directory() {
  if (char* base = SDL_GetBasePath()) {
    std::filesystem::path beside = std::filesystem::path(base) / "assets";
    SDL_free(base);
    std::error_code ec;
    // Tests for the pictures' folder, so another folder named assets is not enough. With the error
    // code a missing path gives false instead of an exception.
    if (std::filesystem::is_directory(beside / "sprites", ec)) return beside;
  }
  return DRAVELLE_ASSETS_DIR;
}

struct Screenshots::Surface {
  SDL_Surface* pixels = nullptr;
  SDL_Renderer* renderer = nullptr;
  // The renderer draws into the pixels, so it goes first. Either may be null when creation stopped
  // halfway.
  ~Surface() {
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (pixels != nullptr) SDL_FreeSurface(pixels);
  }
};

std::unique_ptr<Screenshots> Screenshots::create(const std::filesystem::path& assets,
                                                 std::string& error) {
  std::unique_ptr<Screenshots> shots(new Screenshots());
  shots->surface_ = std::make_unique<Surface>();
  Surface& s = *shots->surface_;
  s.pixels =
      SDL_CreateRGBSurfaceWithFormat(0, kLayoutWidth, kLayoutHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s.pixels != nullptr) s.renderer = SDL_CreateSoftwareRenderer(s.pixels);
  // One test for both steps: without a surface the renderer was never made and is still null.
  if (s.renderer == nullptr) {
    error = std::string("software renderer: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RenderSetLogicalSize(s.renderer, kLayoutWidth, kLayoutHeight);
  shots->painter_ = Painter::create(s.renderer, assets, error);
  // Dropping `shots` here also frees the surface and the renderer.
  if (shots->painter_ == nullptr) return nullptr;
  return shots;
}

Screenshots::~Screenshots() {
  painter_.reset();  // its textures belong to the renderer, which goes with the surface
}

void Screenshots::render(const DrawList& draw) {
  render(draw, DrawList{});
}

void Screenshots::render(const DrawList& screens, const DrawList& overlays) {
  painter_->clear();
  painter_->draw(screens);
  painter_->draw(overlays);
  // SDL may hold draw calls back in a queue; presenting carries them out, so the surface is
  // complete for save_png and pixel.
  SDL_RenderPresent(surface_->renderer);
}

std::optional<std::string> Screenshots::save_png(const std::filesystem::path& file) const {
  if (IMG_SavePNG(surface_->pixels, file.string().c_str()) != 0) {
    return std::string("cannot write ") + file.string() + ": " + IMG_GetError();
  }
  return std::nullopt;
}

std::uint32_t Screenshots::pixel(int x, int y) const {
  SDL_Surface* s = surface_->pixels;
  if (x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
  const auto* row =
      static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
  // The surface was created as ARGB8888, a format defined on the 32-bit value, so the number reads
  // 0xAARRGGBB on any byte order.
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

}  // namespace dravelle::sdl
