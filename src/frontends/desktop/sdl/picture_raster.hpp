// A picture rasterised at build time: the pixels an SVG gives at its own size, kept beside it
// as "<name>.argb", so that the first frame copies pixels instead of parsing and filling paths.
// The file: the 8 bytes "DRVARGB2", the width and height as 32-bit little-endian numbers, then
// the pixels row after row, each 4 bytes of SDL_PIXELFORMAT_ARGB8888 in this machine's order, in
// runs: a byte below 0x80 says that many pixels and one more follow as they are; a byte from
// 0x80 on, that the one pixel after it stands for (byte - 0x80 + 2) pixels.
#pragma once

#include <filesystem>

struct SDL_Surface;

namespace dravelle::sdl {

/// The raster kept beside `svg`, as an ARGB8888 surface the caller frees; null when there is
/// none or it is not a whole raster of a sane size.
[[nodiscard]] SDL_Surface* read_raster(const std::filesystem::path& svg);

/// Writes `pixels` (ARGB8888) as the raster of `svg`; false when it cannot.
[[nodiscard]] bool write_raster(SDL_Surface* pixels, const std::filesystem::path& out);

/// Where the raster of `svg` is kept.
[[nodiscard]] std::filesystem::path raster_path(const std::filesystem::path& svg);

}  // namespace dravelle::sdl
