/*
 * Turns sprite files into pixels in memory, then turns those pixels and lines of text into
 * textures drawn on an SDL renderer. The work has two stages: PictureFiles::read needs no renderer
 * and spreads decoding over threads, then Painter::create takes the pixels over and opens the
 * fonts. Drawing fills two caches as it goes, one of sprite textures and one of text lines, and
 * the destructor releases both. An error message from loading means no Painter, whereas an item
 * that fails while drawing is left out of the frame. A frame is clear followed by draw.
 */
#include "frontends/sdl/painter.hpp"

#include <vector>

#include <thread>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "frontends/shared/sprite_labels.hpp"
#include "frontends/shared/text_layout.hpp"
#include "platform/layout_space.hpp"

namespace dravelle::sdl {
using frontend::label_of;
using frontend::line_left;
using frontend::line_top;
using frontend::Rgb;
using frontend::split_lines;
using frontend::SpriteLabel;

namespace {

// Sizes chosen so that the longest line of every screen fits inside 640 units and the record
// rows, 30 units apart, do not touch.
constexpr std::array<FontFace, 4> kFaces{{
    {Font::Numeral, "DejaVuSans-Bold.ttf", 110},
    {Font::Title, "DejaVuSans-Bold.ttf", 46},
    {Font::Heading, "DejaVuSans-Bold.ttf", 28},
    {Font::Body, "DejaVuSans.ttf", 19},
}};
// Opened apart from kFaces, at whatever size a label asks for, because labels are stamped before a
// Painter and its fonts exist.
constexpr const char* kLabelFace = "DejaVuSans-Bold.ttf";

constexpr SDL_Color kRoomColour{0xFF, 0xF8, 0xEE, 0xFF};
constexpr SDL_Color kStripColour{0xF1, 0xE6, 0xD6, 0xFF};
constexpr SDL_Color kBarColour{0x26, 0x32, 0x38, 0xFF};

// Keeps the text cache from growing without end if some screen drew ever-new numbers.
constexpr std::size_t kMaxCachedLines = 4096;

// The enum value is the position in both kFaces and fonts_, so the values of Font must stay within
// 0 to 3.
std::size_t index_of(Font font) {
  return static_cast<std::size_t>(font);
}

SDL_Color sdl_colour(Color color) {
  return color == Color::White ? SDL_Color{0xFF, 0xFF, 0xFF, 0xFF} : SDL_Color{0, 0, 0, 0xFF};
}

// "spr_easy.1.svg" is frame 1 of "spr_easy"; "spr_done.svg" is frame 0 of "spr_done".
bool split_sprite_file(const std::string& stem, std::string& name, int& frame) {
  const std::size_t dot = stem.rfind('.');
  if (dot == std::string::npos) {
    name = stem;
    frame = 0;
    return true;
  }
  const char* first = stem.data() + dot + 1;
  const char* last = stem.data() + stem.size();
  // The number must run to the end of the stem and lie in 0 to 63: "spr_easy.12" gives frame 12,
  // while "spr_easy.1b" and "spr_easy.64" are refused and read skips the file. The upper limit
  // also bounds the frame list that load_sprites makes.
  const auto [ptr, ec] = std::from_chars(first, last, frame);
  if (ec != std::errc() || ptr != last || frame < 0 || frame > 63) return false;
  name = stem.substr(0, dot);
  return true;
}

// Puts the label on the picture, in the colour of that frame.
void stamp_label(SDL_Surface* picture, TTF_Font* face, const SpriteLabel& label, int frame) {
  const Rgb c = frame == 0 ? label.chosen : label.other;
  SDL_Surface* text =
      TTF_RenderUTF8_Blended(face, std::string(label.text).c_str(), SDL_Color{c.r, c.g, c.b, 0xFF});
  if (text == nullptr) return;
  // Centres the text, then shifts it: on a picture 200 wide, text 80 wide with dx 5 starts at 60 +
  // 5 = 65.
  SDL_Rect at{(picture->w - text->w) / 2 + label.dx, (picture->h - text->h) / 2 + label.dy, text->w,
              text->h};
  SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(text, nullptr, picture, &at);
  SDL_FreeSurface(text);
}

}  // namespace

// Looks up by position and not by the font field, so the rows of kFaces must stand in the order of
// the enum values.
const FontFace& font_face(Font font) {
  return kFaces[index_of(font)];
}

PictureFiles PictureFiles::read(const std::filesystem::path& assets) {
  PictureFiles files;
  const std::filesystem::path folder = assets / "sprites";
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    files.error = std::string("fonts: ") + TTF_GetError();
    return files;
  }
  // Label faces by size, opened once for the whole load.
  std::unordered_map<int, TTF_Font*> label_faces;
  const std::string label_path = (assets / "fonts" / kLabelFace).string();
  std::error_code ec;
  // The error_code form reports a folder that cannot be opened through ec instead of throwing, so
  // the caller finds it in files.error.
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) {
    files.error = "pictures " + folder.string() + ": " + ec.message();
    return files;
  }
  std::vector<Picture> found;
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : it) {
    if (entry.path().extension() != ".svg") continue;
    Picture picture;
    if (!split_sprite_file(entry.path().stem().string(), picture.name, picture.frame)) continue;
    // found and paths grow together, so index i means the same picture in both when the workers
    // run.
    found.push_back(std::move(picture));
    paths.push_back(entry.path());
  }
  // Rasterising the pictures is most of the start-up: spread it over a few threads. Labels are
  // stamped afterwards on this one, as fonts are not shared between threads.
  const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
  std::vector<std::string> failures(workers);
  {
    // The jthreads join as this block ends, so the code after it sees finished pixels and
    // failures.
    std::vector<std::jthread> threads;
    for (std::size_t w = 0; w < workers; ++w) {
      threads.emplace_back([&, w] {
        // Each worker takes every workers-th picture: with 4 workers and 10 pictures, worker 1
        // loads 1, 5 and 9. No two workers write the same element of found or failures, so no lock
        // is needed, but neither vector may be resized meanwhile.
        for (std::size_t i = w; i < found.size(); i += workers) {
          SDL_Surface* loaded = IMG_Load(paths[i].string().c_str());
          if (loaded == nullptr) {
            // SDL keeps its error text per thread, so it has to be fetched here and not after the
            // join. This worker then drops the rest of its share while the others carry on.
            failures[w] = "picture " + paths[i].string() + ": " + IMG_GetError();
            return;
          }
          // One fixed format for every picture. The conversion makes a new surface, so the loaded
          // one is freed straight after.
          found[i].pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
          SDL_FreeSurface(loaded);
        }
      });
    }
  }
  for (const std::string& failure : failures) {
    if (!failure.empty() && files.error.empty()) files.error = failure;
  }
  for (Picture& picture : found) {
    // Still null if the conversion failed or the worker stopped before reaching this picture.
    if (picture.pixels == nullptr) continue;
    if (const auto label = label_of(picture.name)) {
      // A new size gets a null entry here, so a face is opened at its first use and shared by
      // later labels of that size. If it cannot be opened, the picture is kept without its label.
      TTF_Font*& face = label_faces[label->size];
      if (face == nullptr) face = TTF_OpenFont(label_path.c_str(), label->size);
      if (face != nullptr) stamp_label(picture.pixels, face, *label, picture.frame);
    }
    // From here files owns the surface. Picture has no destructor of its own, so the pointer left
    // behind in found is not freed a second time.
    files.pictures.push_back(std::move(picture));
  }
  for (auto& [size, face] : label_faces) {
    if (face != nullptr) TTF_CloseFont(face);
  }
  if (files.pictures.empty()) files.error = "no pictures in " + folder.string();
  return files;
}

PictureFiles::PictureFiles(PictureFiles&& other) noexcept
    : pictures(std::move(other.pictures)), error(std::move(other.error)) {
  // The surfaces are raw pointers freed by the destructor, so the source must end up with none of
  // them.
  other.pictures.clear();
}

PictureFiles& PictureFiles::operator=(PictureFiles&& other) noexcept {
  if (this != &other) {
    // The old surfaces go first, as the vector's own assignment would only drop the pointers. The
    // self-assignment check keeps this from freeing the very pictures being moved.
    for (Picture& picture : pictures) SDL_FreeSurface(picture.pixels);
    pictures = std::move(other.pictures);
    error = std::move(other.error);
    other.pictures.clear();
  }
  return *this;
}

PictureFiles::~PictureFiles() {
  for (Picture& picture : pictures) SDL_FreeSurface(picture.pixels);
}

std::unique_ptr<Painter> Painter::create(SDL_Renderer* renderer,
                                         const std::filesystem::path& assets, std::string& error) {
  return create(renderer, assets, PictureFiles::read(assets), error);
}

std::unique_ptr<Painter> Painter::create(SDL_Renderer* renderer,
                                         const std::filesystem::path& assets, PictureFiles pictures,
                                         std::string& error) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    error = std::string("fonts: ") + TTF_GetError();
    return nullptr;
  }
  if (!pictures.error.empty()) {
    error = pictures.error;
    return nullptr;
  }
  // The constructor is private, which rules out make_unique. From here an early return destroys
  // the half-loaded painter, and its destructor copes with fonts that are still null.
  std::unique_ptr<Painter> painter(new Painter(renderer));
  if (!painter->load_fonts(assets / "fonts", error)) return nullptr;
  if (!painter->load_sprites(pictures, error)) return nullptr;
  return painter;
}

// The renderer is borrowed and must still exist here, because SDL frees a renderer's textures
// along with it.
Painter::~Painter() {
  for (auto& [name, frames] : sprites_) {
    for (Image& image : frames) {
      if (image.texture != nullptr) SDL_DestroyTexture(image.texture);
      SDL_FreeSurface(image.pixels);
    }
  }
  for (auto& [key, image] : texts_) SDL_DestroyTexture(image.texture);
  for (TTF_Font* font : fonts_) {
    if (font != nullptr) TTF_CloseFont(font);
  }
}

bool Painter::load_fonts(const std::filesystem::path& folder, std::string& error) {
  for (const FontFace& face : kFaces) {
    const std::string path = (folder / face.file).string();
    fonts_[index_of(face.font)] = TTF_OpenFont(path.c_str(), face.size);
    if (fonts_[index_of(face.font)] == nullptr) {
      error = "font " + path + ": " + TTF_GetError();
      return false;
    }
  }
  return true;
}

bool Painter::load_sprites(PictureFiles& files, std::string& error) {
  // Textures are made at a picture's first draw, so that the first frame waits only for the
  // pictures that it shows.
  for (PictureFiles::Picture& picture : files.pictures) {
    if (picture.pixels == nullptr) continue;
    Image image{nullptr, picture.pixels->w, picture.pixels->h, picture.pixels};
    // The Image owns the surface now; without this the destructor of PictureFiles would free it
    // too.
    picture.pixels = nullptr;
    std::vector<Image>& frames = sprites_[picture.name];
    const auto frame = static_cast<std::size_t>(picture.frame);
    // Files come in no set order: if frame 2 is met first, the list grows to 3 with empty entries
    // at 0 and 1.
    if (frames.size() <= frame) frames.resize(frame + 1);
    // Two files can claim one frame, as "spr_done.svg" and "spr_done.0.svg" do; the later one
    // replaces the earlier. For an empty entry this frees null, which SDL allows.
    SDL_FreeSurface(frames[frame].pixels);
    frames[frame] = image;
  }
  // A gap in the frame numbers is closed up, so that every frame number draws something.
  for (auto& [name, frames] : sprites_) {
    // With files for frames 0, 1 and 3, the last is drawn as frame 2 and frame_count answers 3.
    // The pixels tell a gap from a picture, since no texture exists yet.
    std::erase_if(frames, [](const Image& image) { return image.pixels == nullptr; });
  }
  if (sprites_.empty()) {
    error = "no pictures could be made into textures";
    return false;
  }
  return true;
}

void Painter::clear() {
  // The clear covers the whole target, including any margin outside the logical size. The two
  // rectangles then paint over the layout area, so the bar colour stays only in the margins.
  SDL_SetRenderDrawColor(renderer_, kBarColour.r, kBarColour.g, kBarColour.b, kBarColour.a);
  SDL_RenderClear(renderer_);
  const SDL_Rect room{0, 0, kLayoutWidth, kContentBottom};
  SDL_SetRenderDrawColor(renderer_, kRoomColour.r, kRoomColour.g, kRoomColour.b, kRoomColour.a);
  SDL_RenderFillRect(renderer_, &room);
  const SDL_Rect strip{0, kContentBottom, kLayoutWidth, kLayoutHeight - kContentBottom};
  SDL_SetRenderDrawColor(renderer_, kStripColour.r, kStripColour.g, kStripColour.b, kStripColour.a);
  SDL_RenderFillRect(renderer_, &strip);
}

void Painter::draw(const DrawList& draw) {
  for (const DrawCommand& command : draw.commands()) {
    if (const auto* text = std::get_if<TextCommand>(&command)) {
      draw_text(*text);
    } else if (const auto* sprite = std::get_if<SpriteCommand>(&command)) {
      draw_sprite(*sprite);
    }
  }
}

const Painter::Image* Painter::line_image(Font font, Color color, std::string_view line) {
  // The key is one character for the font, one for the colour, then the line: "12" in black with
  // font value 2 gives "2b12". The fixed two-character prefix keeps different requests from
  // sharing a key, and reusing key_ saves an allocation on most look-ups.
  key_.clear();
  key_ += static_cast<char>('0' + static_cast<int>(font));
  key_ += color == Color::White ? 'w' : 'b';
  key_ += line;
  if (const auto it = texts_.find(key_); it != texts_.end()) return &it->second;
  // A full cache is emptied as a whole, which also ends the life of images returned earlier. A
  // caller must therefore use the result before it asks for another line, as draw_text does.
  if (texts_.size() >= kMaxCachedLines) {
    for (auto& [key, image] : texts_) SDL_DestroyTexture(image.texture);
    texts_.clear();
  }
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended(fonts_[index_of(font)], std::string(line).c_str(), sdl_colour(color));
  if (surface == nullptr) return nullptr;
  Image image{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
  SDL_FreeSurface(surface);
  // A failure is not cached, so the same line is tried again at its next draw.
  if (image.texture == nullptr) return nullptr;
  return &texts_.emplace(key_, image).first->second;
}

void Painter::draw_text(const TextCommand& text) {
  const double step = line_height(text.font);
  int index = 0;
  for (std::string_view line : split_lines(text.text)) {
    // An empty line draws nothing but still raises index, so the lines below a blank one keep
    // their places.
    if (!line.empty()) {
      if (const Image* image = line_image(text.font, text.color, line)) {
        const SDL_FRect at{static_cast<float>(line_left(text.align, text.x, image->w)),
                           static_cast<float>(line_top(text.y, index, step)),
                           static_cast<float>(image->w), static_cast<float>(image->h)};
        SDL_RenderCopyF(renderer_, image->texture, nullptr, &at);
      }
    }
    ++index;
  }
}

void Painter::draw_sprite(const SpriteCommand& sprite) {
  const auto it = sprites_.find(sprite.sprite);
  if (it == sprites_.end() || it->second.empty()) {
    // Each missing name is noted once, although a draw list may ask for it every frame.
    if (std::find(missing_.begin(), missing_.end(), sprite.sprite) == missing_.end()) {
      missing_.push_back(sprite.sprite);
    }
    return;
  }
  // Frames past the last wrap round, as an animation's frame counter would.
  std::vector<Image>& frames = it->second;
  const auto count = static_cast<int>(frames.size());
  // The second step brings negative numbers into range: with 3 frames, 4 gives 1, and -1 gives (-1
  // + 3) % 3 = 2.
  Image& image = frames[static_cast<std::size_t>(((sprite.frame % count) + count) % count)];
  if (image.texture == nullptr) {
    image.texture = SDL_CreateTextureFromSurface(renderer_, image.pixels);
    if (image.texture == nullptr) return;
    SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
  }
  // x and y are the picture's centre; dividing by 2.0 keeps the half unit of an odd size.
  const SDL_FRect at{static_cast<float>(sprite.x - image.w / 2.0),
                     static_cast<float>(sprite.y - image.h / 2.0), static_cast<float>(image.w),
                     static_cast<float>(image.h)};
  SDL_RenderCopyF(renderer_, image.texture, nullptr, &at);
}

double Painter::width(Font font, std::string_view line) const {
  int w = 0;
  int h = 0;
  // A line that cannot be measured counts as 0 wide. The font itself is not null, since create
  // hands out a Painter only after load_fonts has opened all four.
  if (TTF_SizeUTF8(fonts_[index_of(font)], std::string(line).c_str(), &w, &h) != 0) return 0;
  return w;
}

double Painter::line_height(Font font) const {
  return TTF_FontLineSkip(fonts_[index_of(font)]);
}

bool Painter::has_sprite(std::string_view name) const {
  return frame_count(name) > 0;
}

int Painter::frame_count(std::string_view name) const {
  const auto it = sprites_.find(std::string(name));
  return it == sprites_.end() ? 0 : static_cast<int>(it->second.size());
}

std::pair<int, int> Painter::sprite_size(std::string_view name) const {
  const auto it = sprites_.find(std::string(name));
  // The size was noted at loading, so this works before the picture's first draw.
  if (it == sprites_.end() || it->second.empty()) return {0, 0};
  return {it->second.front().w, it->second.front().h};
}

}  // namespace dravelle::sdl
