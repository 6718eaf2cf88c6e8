/*
 * Stores a picture's decoded pixels in a file beside its SVG and reads them back, so that the SVG
 * need not be rasterised again. The file is a 16-byte header, made of the magic, the width and the
 * height, followed by the rows without padding. The reader takes only a file whose length matches
 * its header exactly and answers null otherwise, leaving the caller to get the picture another
 * way.
 */
#include "frontends/sdl/picture_raster.hpp"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace dravelle::sdl {
namespace {

constexpr std::array<char, 8> kMagic{'D', 'R', 'V', 'A', 'R', 'G', 'B', '1'};
constexpr std::size_t kHeaderSize = 16;
// Far beyond any picture of the app; a larger claim is a damaged file.
constexpr std::uint32_t kMaxSide = 4096;

struct FileCloser {
  void operator()(std::FILE* file) const { (void)std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Lowest byte first, whatever the machine's own order: 00 01 00 00 reads as 256. Only the header
// is stored this way; pixels are copied as they lie in memory.
std::uint32_t read_le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8U |
         static_cast<std::uint32_t>(p[2]) << 16U | static_cast<std::uint32_t>(p[3]) << 24U;
}

void write_le32(unsigned char* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8U * i));
}

}  // namespace

std::filesystem::path raster_path(const std::filesystem::path& svg) {
  // Only the last extension changes, so "spr_easy.1.svg" becomes "spr_easy.1.argb" and the frame
  // number survives.
  std::filesystem::path out = svg;
  out.replace_extension(".argb");
  return out;
}

// Takes the path of the SVG, whereas write_raster takes that of the raster itself. The caller owns
// the surface returned.
SDL_Surface* read_raster(const std::filesystem::path& svg) {
  const File file(std::fopen(raster_path(svg).c_str(), "rb"));
  if (file == nullptr) return nullptr;
  std::array<unsigned char, kHeaderSize> header{};
  if (std::fread(header.data(), 1, header.size(), file.get()) != header.size() ||
      std::memcmp(header.data(), kMagic.data(), kMagic.size()) != 0) {
    return nullptr;
  }
  const std::uint32_t w = read_le32(header.data() + 8);
  const std::uint32_t h = read_le32(header.data() + 12);
  // Checked before the surface is made, so a damaged header cannot ask for a huge one.
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return nullptr;
  SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h),
                                                       32, SDL_PIXELFORMAT_ARGB8888);
  if (pixels == nullptr) return nullptr;
  // The surface's pitch may exceed the row's own bytes, so each row is read to its own start. A 2
  // x 3 picture has rows of 8 bytes and a file of 16 + 24 = 40.
  const std::size_t row = std::size_t{w} * 4;
  bool whole = true;
  for (std::uint32_t y = 0; y < h && whole; ++y) {
    auto* line = static_cast<unsigned char*>(pixels->pixels) + std::size_t{y} * pixels->pitch;
    whole = std::fread(line, 1, row, file.get()) == row;
  }
  // A file longer than its header says is not one this build wrote.
  if (!whole || std::fgetc(file.get()) != EOF) {
    SDL_FreeSurface(pixels);
    return nullptr;
  }
  return pixels;
}

bool write_raster(SDL_Surface* pixels, const std::filesystem::path& out) {
  // The header does not record a format, and read_raster assumes this one.
  if (pixels == nullptr || pixels->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  const File file(std::fopen(out.c_str(), "wb"));
  if (file == nullptr) return false;
  std::array<unsigned char, kHeaderSize> header{};
  std::memcpy(header.data(), kMagic.data(), kMagic.size());
  write_le32(header.data() + 8, static_cast<std::uint32_t>(pixels->w));
  write_le32(header.data() + 12, static_cast<std::uint32_t>(pixels->h));
  bool ok = std::fwrite(header.data(), 1, header.size(), file.get()) == header.size();
  const std::size_t row = static_cast<std::size_t>(pixels->w) * 4;
  for (int y = 0; y < pixels->h && ok; ++y) {
    const auto* line = static_cast<const unsigned char*>(pixels->pixels) +
                       static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels->pitch);
    ok = std::fwrite(line, 1, row, file.get()) == row;
  }
  // A write that stopped midway leaves a short file behind, which read_raster turns down.
  return ok;
}

}  // namespace dravelle::sdl
