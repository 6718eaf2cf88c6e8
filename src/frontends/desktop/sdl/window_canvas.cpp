/*
 * Keeps a frame of the layout's fixed size in memory and scales it smoothly into the window's
 * surface, sending only the part that changed. Each show hashes the canvas in tiles, compares them
 * with the hashes of the last frame sent, and blends the window pixels under one box around the
 * differing tiles. The tables that say which canvas pixels a window pixel blends are rebuilt when
 * the surface's size changes. Pointer positions go the other way, from the window to layout units,
 * with the window's size asked for at each call.
 */
#include "frontends/desktop/sdl/window_canvas.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "frontends/shared/look.hpp"
#include "platform/layout_space.hpp"

namespace dravelle::sdl {
namespace {

// The pitch counts bytes, so the step to the row comes before the cast to 4-byte pixels.
std::uint32_t* row_of(SDL_Surface* surface, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
}

// Each of the four 8-bit channels of `a` and `b` mixed, `weight` (0 to 256) of `b`. Two channels
// at a time in one 32-bit word, 16 bits apart, so that no product spills into its neighbour.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  // The weights add up to 256, so dropping 8 bits divides by their sum, and a product sum is at
  // most 255 * 256, which fits in 16 bits. Channels 100 and 200 with weight 64 give (19200 +
  // 12800) / 256 = 125.
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t even = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8);
  // These channels are shifted down before the multiply, which brings the results back up to their
  // own places; masking is enough, with no second shift.
  const std::uint32_t odd = ((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight;
  return (even & 0x00FF00FFu) | (odd & 0xFF00FF00u);
}

// Where `count` window pixels sample `size` canvas pixels: pixel centres map onto pixel centres.
void sample(std::vector<WindowCanvas::Sample>& out, int count, int size) {
  out.resize(static_cast<std::size_t>(std::max(0, count)));
  for (int i = 0; i < count; ++i) {
    // Shrinking 8 pixels to 4, the first lands at 0.5, halfway between canvas pixels 0 and 1.
    // Enlarging 4 to 8, it lands at -0.25, which the clamp moves to 0.
    const double at =
        std::clamp((i + 0.5) * size / count - 0.5, 0.0, static_cast<double>(size - 1));
    const int first = static_cast<int>(std::floor(at));
    // At the far edge `second` stays on the last pixel instead of reading past it. The weight can
    // round up to 256, which mix takes as all of `second`.
    out[static_cast<std::size_t>(i)] = {
        first, std::min(first + 1, size - 1),
        static_cast<std::uint32_t>(std::lround((at - first) * 256))};
  }
}

// The first and one past the last window pixel whose samples touch canvas pixels [from, to).
std::pair<int, int> covering(const std::vector<WindowCanvas::Sample>& samples, int from, int to) {
  // Positions only rise along the table, so a scan from each end finds the range. With 4 canvas
  // pixels enlarged to 8, canvas pixel 2 alone, [2, 3), gives {3, 7}: the neighbours that blend it
  // in are included.
  const auto count = static_cast<int>(samples.size());
  int first = 0;
  while (first < count && samples[static_cast<std::size_t>(first)].second < from) ++first;
  int last = count;
  while (last > first && samples[static_cast<std::size_t>(last - 1)].first >= to) --last;
  return {first, last};
}

// Tiles of the canvas, each hashed: a change anywhere in one sends that tile again.
constexpr int kTile = 32;
constexpr int kTilesAcross = (kLayoutWidth + kTile - 1) / kTile;
constexpr int kTilesDown = (kLayoutHeight + kTile - 1) / kTile;

// Four independent lanes of two pixels each, so that the multiplies do not wait on each other:
// about as fast as comparing the frame with a copy of it.
void hash_tiles(SDL_Surface* canvas, std::vector<std::uint64_t>& out) {
  // A width of whole tiles keeps the reads below inside the row, and a tile row is whole steps of
  // 8 pixels. The height needs no such rule, as the loop ends at the last row and the bottom tiles
  // may be shorter.
  static_assert(kLayoutWidth % kTile == 0 && kTile % 8 == 0);
  out.assign(static_cast<std::size_t>(kTilesAcross) * kTilesDown, 0);
  for (int y = 0; y < kLayoutHeight; ++y) {
    const std::uint32_t* row = row_of(canvas, y);
    std::uint64_t* tiles = out.data() + static_cast<std::ptrdiff_t>(y / kTile) * kTilesAcross;
    for (int tx = 0; tx < kTilesAcross; ++tx) {
      const std::uint32_t* p = row + static_cast<std::ptrdiff_t>(tx) * kTile;
      std::uint64_t a = 0;
      std::uint64_t b = 0;
      std::uint64_t c = 0;
      std::uint64_t d = 0;
      for (int i = 0; i < kTile; i += 8) {
        std::uint64_t w[4];
        std::memcpy(w, p + i, sizeof w);
        // The multipliers are odd, so each multiply can be undone modulo 2^64: one changed word
        // always changes its lane.
        a = (a ^ w[0]) * 0x9E3779B97F4A7C15ULL;
        b = (b ^ w[1]) * 0xC2B2AE3D27D4EB4FULL;
        c = (c ^ w[2]) * 0x165667B19E3779F9ULL;
        d = (d ^ w[3]) * 0x27D4EB2F165667C5ULL;
      }
      std::uint64_t& h = tiles[tx];
      // The lanes enter with different shifts, so the same change in two of them does not simply
      // cancel out. The tile's earlier rows are carried in `h`, so the order of rows counts too.
      h = (h ^ a ^ (b << 1) ^ (c << 2) ^ (d << 3) ^ ((a ^ b ^ c ^ d) >> 31)) *
          0x9E3779B97F4A7C15ULL;
      // A multiply carries only upwards; this brings high bits down before the next row.
      h ^= h >> 29;
    }
  }
}

}  // namespace

std::unique_ptr<WindowCanvas> WindowCanvas::create(SDL_Window* window, std::string& error) {
  std::unique_ptr<WindowCanvas> canvas(new WindowCanvas(window));
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (target == nullptr) {
    error = std::string("window surface: ") + SDL_GetError();
    return nullptr;
  }
  // The canvas takes the window's own pixel format, so that scaling is plain arithmetic.
  const Uint32 format = target->format->BytesPerPixel == 4
                            ? target->format->format
                            : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
  // When the window's pixels are not 4 bytes wide the canvas is ARGB8888 all the same, and show()
  // takes its converting path.
  canvas->canvas_ = SDL_CreateRGBSurfaceWithFormat(0, kLayoutWidth, kLayoutHeight, 32, format);
  if (canvas->canvas_ != nullptr) {
    canvas->renderer_ = SDL_CreateSoftwareRenderer(canvas->canvas_);
  }
  if (canvas->renderer_ == nullptr) {
    error = std::string("software renderer: ") + SDL_GetError();
    return nullptr;
  }
  return canvas;
}

WindowCanvas::~WindowCanvas() {
  // The renderer draws into the canvas, so it goes first. The window's surface belongs to the
  // window and is not freed here.
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (canvas_ != nullptr) SDL_FreeSurface(canvas_);
}

void WindowCanvas::fit(int width, int height) {
  width_ = width;
  height_ = height;
  // The tables cover the box alone, so their indexes count from its corner and box_.x and box_.y
  // are added when drawing.
  box_ = frontend::letterbox(width, height);
  sample(columns_, box_.w, kLayoutWidth);
  sample(rows_, box_.h, kLayoutHeight);
}

frontend::PixelRect WindowCanvas::show(bool whole) {
  // Carries out any queued drawing, so that the hashes below see the finished frame.
  SDL_RenderPresent(renderer_);
  // Asked for at each show, because a resize makes the earlier surface invalid.
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target == nullptr) return {};
  if (target->w != width_ || target->h != height_) {
    fit(target->w, target->h);
    // A surface of a new size holds nothing of the earlier frames, so a partial update would leave
    // the rest undrawn.
    whole = true;
  }
  if (box_.w == 0) return {};

  // The box of the canvas tiles that differ from what the window shows.
  std::vector<std::uint64_t> tiles;
  hash_tiles(canvas_, tiles);
  // Before the first frame there are no hashes to compare with, so all of it is sent.
  if (tiles_.size() != tiles.size()) whole = true;
  int x0 = 0;
  int x1 = kLayoutWidth;
  int y0 = 0;
  int y1 = kLayoutHeight;
  if (!whole) {
    // Starts inside out, so the first differing tile sets all four sides: tile 2 across and 1 down
    // gives x 64 to 96 and y 32 to 64. Tiles far apart share one box with everything between them.
    x0 = kLayoutWidth;
    x1 = 0;
    y0 = kLayoutHeight;
    y1 = 0;
    for (int ty = 0; ty < kTilesDown; ++ty) {
      for (int tx = 0; tx < kTilesAcross; ++tx) {
        const auto at = static_cast<std::size_t>(ty) * kTilesAcross + static_cast<std::size_t>(tx);
        if (tiles[at] == tiles_[at]) continue;
        x0 = std::min(x0, tx * kTile);
        x1 = std::max(x1, std::min(kLayoutWidth, (tx + 1) * kTile));
        y0 = std::min(y0, ty * kTile);
        y1 = std::max(y1, std::min(kLayoutHeight, (ty + 1) * kTile));
      }
    }
    // Still inside out: no tile differs and the window is left alone.
    if (x0 >= x1) return {};
  }
  // Stored only once the frame is sure to be drawn; stored before an early return, the hashes
  // could describe a frame the window never got.
  tiles_ = std::move(tiles);

  if (target->format->format != canvas_->format->format) {
    // A window whose pixels the canvas does not share: SDL converts, all of it, unsmoothed.
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, bars_.r, bars_.g, bars_.b));
    SDL_Rect into{box_.x, box_.y, box_.w, box_.h};
    SDL_BlitScaled(canvas_, nullptr, target, &into);
    SDL_UpdateWindowSurface(window_);
    return {0, 0, width_, height_};
  }
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  // A partial update stays inside the box, so the bars need painting only with a whole one.
  if (whole) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, bars_.r, bars_.g, bars_.b));
  }
  // From canvas pixels to window pixels within the box, edges included whose blend reads a changed
  // pixel; without those a seam of the old frame would stay.
  const auto [u0, u1] = covering(columns_, x0, x1);
  const auto [v0, v1] = covering(rows_, y0, y1);
  for (int v = v0; v < v1; ++v) {
    const Sample& row = rows_[static_cast<std::size_t>(v)];
    const std::uint32_t* upper = row_of(canvas_, row.first);
    const std::uint32_t* lower = row_of(canvas_, row.second);
    std::uint32_t* out = row_of(target, box_.y + v) + box_.x;
    for (int u = u0; u < u1; ++u) {
      const Sample& column = columns_[static_cast<std::size_t>(u)];
      // Blends along x in the two canvas rows first, then between the rows, so each window pixel
      // comes from four canvas pixels.
      const std::uint32_t top = mix(upper[column.first], upper[column.second], column.weight);
      const std::uint32_t bottom = mix(lower[column.first], lower[column.second], column.weight);
      out[u] = mix(top, bottom, row.weight);
    }
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
    return {0, 0, width_, height_};
  }
  const SDL_Rect sent{box_.x + u0, box_.y + v0, u1 - u0, v1 - v0};
  SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
  return {sent.x, sent.y, sent.w, sent.h};
}

std::optional<Tap> WindowCanvas::tap_at(double x, double y) const {
  int w = 0;
  int h = 0;
  // SDL gives mouse positions in window units, which can differ from surface pixels on a dense
  // display, so width_ and height_ do not serve here.
  SDL_GetWindowSize(window_, &w, &h);
  return frontend::window_to_layout(w, h, x, y);
}

std::optional<Tap> WindowCanvas::touch_at(double fx, double fy) const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // SDL reports a finger as a fraction of the window, so 0.5 is its middle whatever the size.
  return frontend::window_to_layout(w, h, fx * w, fy * h);
}

std::optional<Tap> WindowCanvas::follow_at(double x, double y) const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const frontend::PixelRect box = frontend::letterbox(w, h);
  if (box.w == 0) return std::nullopt;
  // Points outside the box are kept and give coordinates outside the layout: with box.x = 100 and
  // a box half the layout's width, x = 50 gives -100.
  return Tap{(x - box.x) * kLayoutWidth / box.w, (y - box.y) * kLayoutHeight / box.h};
}

std::optional<Tap> WindowCanvas::follow_touch_at(double fx, double fy) const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return follow_at(fx * w, fy * h);
}

double WindowCanvas::units(double pixels) const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const frontend::PixelRect box = frontend::letterbox(w, h);
  // A length, not a position, so the box's offset plays no part; with no box it comes back
  // unscaled.
  return box.w == 0 ? pixels : pixels * kLayoutWidth / box.w;
}

}  // namespace dravelle::sdl
