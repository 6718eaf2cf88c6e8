/*
 * Packs an ARGB8888 surface into a run-length coded file and unpacks it again. Writing gathers the
 * pixels into one list without row padding, codes that list in memory and stores it after the
 * header, so a run may go on from one row into the next. Reading checks the header, then the
 * file's length against the largest a picture of that size can need, and only then allocates and
 * decodes; whatever does not fit gives null. Both ways share the magic and the size fields, so the
 * two must change together.
 */
#include "frontends/desktop/sdl/picture_raster.hpp"

#include <SDL.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace dravelle::sdl {
namespace {

// The array has no terminating zero, so it is compared and copied by its size, not as a C string.
constexpr std::array<char, 8> kMagic{'D', 'R', 'V', 'A', 'R', 'G', 'B', '2'};
// The 8 bytes of the magic, then 4 for the width at offset 8 and 4 for the height at offset 12.
constexpr std::size_t kHeaderSize = 16;
// Far beyond any picture of the app; a larger claim is a damaged file.
constexpr std::uint32_t kMaxSide = 4096;

// Closes the file on every early return; unique_ptr does not call it for a null pointer, so a
// failed fopen needs no special case.
struct FileCloser {
  void operator()(std::FILE* file) const { (void)std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::uint32_t read_le32(const unsigned char* p) {
  // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would run
  // into the sign bit. The bytes 00 01 00 00 give 256.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8U |
         static_cast<std::uint32_t>(p[2]) << 16U | static_cast<std::uint32_t>(p[3]) << 24U;
}

void write_le32(unsigned char* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8U * i));
}

}  // namespace

std::filesystem::path raster_path(const std::filesystem::path& svg) {
  std::filesystem::path out = svg;
  out.replace_extension(".argb");
  return out;
}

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
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return nullptr;
  // At most 4096 x 4096 = 16,777,216 pixels, so the byte counts made from it stay small.
  const std::size_t count = std::size_t{w} * h;
  // At most every pixel written out, with one run byte for each 128 of them.
  const std::size_t most = count * 4 + count / 128 + 1;
  // Asks the open file, not its path, so the size belongs to the very file being read. For
  // anything but a regular file the size says nothing about how much can be read.
  struct stat info {};
  if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  const auto stored = static_cast<std::size_t>(info.st_size);
  // The first test keeps the unsigned subtraction from wrapping. For 100 x 100 pixels the limit is
  // 40000 + 78 + 1 = 40079 bytes, so the header's size bounds the allocation below.
  if (stored < kHeaderSize || stored - kHeaderSize > most) return nullptr;
  std::vector<unsigned char> runs(stored - kHeaderSize);
  const std::size_t size = std::fread(runs.data(), 1, runs.size(), file.get());
  // A file that changed while it was read is not used.
  if (size != runs.size() || std::fgetc(file.get()) != EOF) return nullptr;
  SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h),
                                                       32, SDL_PIXELFORMAT_ARGB8888);
  if (pixels == nullptr) return nullptr;
  // The pixels as the runs give them, row after row: SDL's ARGB8888 rows hold no padding.
  auto* out = static_cast<unsigned char*>(pixels->pixels);
  // The loop below treats the surface as one unbroken array of pixels; with padded rows it would
  // write them to the wrong places, so such a surface goes straight to the failure exit.
  const bool packed = static_cast<std::size_t>(pixels->pitch) == std::size_t{w} * 4;
  std::size_t filled = 0;
  std::size_t at = 0;
  bool whole = packed;
  while (whole && at < size && filled < count) {
    const unsigned char run = runs[at++];
    const bool repeat = run >= 0x80;
    // A byte of 0x85 repeats the next pixel 7 times and uses up 4 bytes; 0x05 copies 6 pixels and
    // uses up 24.
    const std::size_t length = repeat ? run - 0x80u + 2 : run + 1u;
    const std::size_t bytes = repeat ? 4 : length * 4;
    // Compared with what is left on both sides before anything is copied, so a damaged run can
    // neither write past the surface nor read past the data.
    if (length > count - filled || bytes > size - at) {
      whole = false;
      break;
    }
    for (std::size_t i = 0; i < length; ++i) {
      // A repeat reads the same 4 bytes each time. The run bytes leave pixels at odd offsets,
      // hence memcpy and not a 32-bit load.
      std::memcpy(out + (filled + i) * 4, runs.data() + at + (repeat ? 0 : i * 4), 4);
    }
    at += bytes;
    filled += length;
  }
  // Every pixel, and nothing after them: anything else is not a raster this build wrote.
  if (!whole || filled != count || at != size) {
    SDL_FreeSurface(pixels);
    return nullptr;
  }
  return pixels;
}

bool write_raster(SDL_Surface* pixels, const std::filesystem::path& out) {
  if (pixels == nullptr || pixels->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  std::vector<std::uint32_t> all;
  for (int y = 0; y < pixels->h; ++y) {
    // Rows are found by the pitch, which may be larger than w * 4; the padding stays out of the
    // list.
    const auto* line = static_cast<const unsigned char*>(pixels->pixels) +
                       static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels->pitch);
    for (int x = 0; x < pixels->w; ++x) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, line + static_cast<std::size_t>(x) * 4, 4);
      all.push_back(pixel);
    }
  }
  std::vector<unsigned char> bytes(kHeaderSize);
  std::memcpy(bytes.data(), kMagic.data(), kMagic.size());
  write_le32(bytes.data() + 8, static_cast<std::uint32_t>(pixels->w));
  write_le32(bytes.data() + 12, static_cast<std::uint32_t>(pixels->h));
  const auto put_pixel = [&bytes](std::uint32_t pixel) {
    const auto* p = reinterpret_cast<const unsigned char*>(&pixel);
    bytes.insert(bytes.end(), p, p + 4);
  };
  // Runs of one pixel (2 to 129) as a byte and the pixel; the rest as up to 128 pixels as they
  // are, after a byte that counts them.
  std::size_t i = 0;
  while (i < all.size()) {
    // Stops at 129, the most one byte can say: 0x80 + 129 - 2 = 0xFF. A stretch of 300 equal
    // pixels becomes runs of 129, 129 and 42.
    std::size_t same = 1;
    while (i + same < all.size() && same < 129 && all[i + same] == all[i]) ++same;
    if (same >= 2) {
      bytes.push_back(static_cast<unsigned char>(0x80 + same - 2));
      put_pixel(all[i]);
      i += same;
      continue;
    }
    // The first pixel is known to differ from its successor. The run then grows until the next two
    // pixels are equal, leaving those to a repeat: A B C C gives a literal of A B, then C twice,
    // 14 bytes in all.
    std::size_t literal = 1;
    while (i + literal < all.size() && literal < 128 &&
           !(i + literal + 1 < all.size() && all[i + literal] == all[i + literal + 1])) {
      ++literal;
    }
    bytes.push_back(static_cast<unsigned char>(literal - 1));
    for (std::size_t k = 0; k < literal; ++k) put_pixel(all[i + k]);
    i += literal;
  }
  const File file(std::fopen(out.c_str(), "wb"));
  return file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

}  // namespace dravelle::sdl
