/*
 * Draws a DrawList through an SDL renderer, turning fonts and picture files into textures that it
 * keeps. create opens the fonts but only lists the picture files; a picture is rasterised when it
 * is first drawn or measured. draw first rasterises the list's new pictures side by side, then
 * walks the commands in order, taking sprites from sprites_ and text lines from texts_. Both
 * caches hold textures of the renderer, which the painter uses but does not own. Worker threads
 * only decode files; fonts and textures stay on the calling thread.
 */
#include "frontends/desktop/sdl/painter.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <thread>
#include <vector>

#include "frontends/desktop/sdl/picture_raster.hpp"
#include "frontends/shared/look.hpp"
#include "frontends/shared/sprite_labels.hpp"
#include "frontends/shared/text_layout.hpp"
#include "platform/layout_space.hpp"

namespace dravelle::sdl {
using frontend::label_of;
using frontend::Rgb;
using frontend::SpriteLabel;

namespace {

constexpr SDL_Color sdl_colour(Rgb c) {
  return SDL_Color{c.r, c.g, c.b, 0xFF};
}

// Keeps the text cache from growing without end if some screen drew ever-new numbers.
constexpr std::size_t kMaxCachedLines = 4096;

std::size_t index_of(Font font) {
  return static_cast<std::size_t>(font);
}

SDL_Color sdl_colour(Color color, const frontend::Theme& theme) {
  return sdl_colour(color == Color::White ? theme.white_text : theme.black_text);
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
  const auto [ptr, ec] = std::from_chars(first, last, frame);
  // The part after the last dot must be a whole number from 0 to 63: "a.12" gives frame 12, while
  // "a.x", "a.1b", "a.64" and a trailing dot are turned down, and list_sprites skips the file.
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
  // Centres the text, then shifts it by the label's offset: an 80x20 text on a 200x60 picture
  // starts at 60,20 before dx and dy.
  SDL_Rect at{(picture->w - text->w) / 2 + label.dx, (picture->h - text->h) / 2 + label.dy, text->w,
              text->h};
  SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(text, nullptr, picture, &at);
  SDL_FreeSurface(text);
}

}  // namespace

std::unique_ptr<Painter> Painter::create(SDL_Renderer* renderer,
                                         const std::filesystem::path& assets, std::string& error) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    error = std::string("fonts: ") + TTF_GetError();
    return nullptr;
  }
  std::unique_ptr<Painter> painter(new Painter(renderer));
  if (!painter->load_fonts(assets / "fonts", error)) return nullptr;
  if (!painter->list_sprites(assets / "sprites", error)) return nullptr;
  painter->label_face_ = assets / "fonts" / frontend::kLabelFace;
  return painter;
}

// The painter must go before its renderer and before TTF_Quit, as its textures and fonts depend on
// them.
Painter::~Painter() {
  for (auto& [name, frames] : sprites_) {
    for (Picture& picture : frames) {
      if (picture.image.texture != nullptr) SDL_DestroyTexture(picture.image.texture);
    }
  }
  for (auto& [key, image] : texts_) SDL_DestroyTexture(image.texture);
  for (auto& [size, font] : label_fonts_) {
    if (font != nullptr) TTF_CloseFont(font);
  }
  for (TTF_Font* font : fonts_) {
    if (font != nullptr) TTF_CloseFont(font);
  }
}

bool Painter::load_fonts(const std::filesystem::path& folder, std::string& error) {
  for (const frontend::FontLook& face : frontend::kFonts) {
    const std::string path = (folder / face.file).string();
    fonts_[index_of(face.font)] = TTF_OpenFont(path.c_str(), face.size);
    if (fonts_[index_of(face.font)] == nullptr) {
      error = "font " + path + ": " + TTF_GetError();
      return false;
    }
  }
  return true;
}

bool Painter::list_sprites(const std::filesystem::path& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) {
    error = "pictures " + folder.string() + ": " + ec.message();
    return false;
  }
  std::unordered_map<std::string, std::vector<std::pair<int, std::filesystem::path>>> found;
  for (const auto& entry : it) {
    if (entry.path().extension() != ".svg") continue;
    std::string name;
    int frame = 0;
    if (!split_sprite_file(entry.path().stem().string(), name, frame)) continue;
    found[name].emplace_back(frame, entry.path());
  }
  // Frames in number order; a gap in the numbers is closed up, so every frame number draws.
  for (auto& [name, files] : found) {
    // Sorts by number, then path: files numbered 0, 2 and 5 become frames 0, 1 and 2. Nothing
    // below adds frames, so rasterise_new can hold pointers to a Picture.
    std::sort(files.begin(), files.end());
    std::vector<Picture>& frames = sprites_[name];
    for (auto& [frame, file] : files) frames.push_back(Picture{std::move(file), {}, false});
  }
  if (sprites_.empty()) {
    error = "no pictures in " + folder.string();
    return false;
  }
  return true;
}

namespace {

// A picture file rasterised to pixels the renderer takes; null when it cannot be read. The
// build's raster beside it when there is one, else the SVG itself.
SDL_Surface* rasterise(const std::filesystem::path& file) {
  // Runs on worker threads too, so it touches nothing of the painter. The caller frees the
  // surface.
  if (SDL_Surface* built = read_raster(file)) return built;
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (loaded == nullptr) return nullptr;
  SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  return pixels;
}

}  // namespace

const Painter::Image* Painter::picture_image(const std::string& name, Picture& picture, int frame,
                                             SDL_Surface* pixels) {
  // With null pixels the file is rasterised here; otherwise this method takes the surface over and
  // frees it. Hand pixels over only for a picture with neither texture nor failure, since these
  // two returns come before the free.
  if (picture.image.texture != nullptr) return &picture.image;
  if (picture.failed) return nullptr;
  if (pixels == nullptr) pixels = rasterise(picture.file);
  // The early returns below leave the mark set, so a broken file is not tried again on every
  // frame.
  picture.failed = true;  // until it has worked
  if (pixels == nullptr) return nullptr;
  if (const auto label = label_of(name)) {
    // One face per label size, opened at first use. If it cannot be opened, the picture goes on
    // without its label.
    TTF_Font*& face = label_fonts_[label->size];
    if (face == nullptr) face = TTF_OpenFont(label_face_.string().c_str(), label->size);
    if (face != nullptr) stamp_label(pixels, face, *label, frame);
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, pixels);
  const int w = pixels->w;
  const int h = pixels->h;
  SDL_FreeSurface(pixels);
  if (texture == nullptr) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  picture.image = Image{texture, w, h};
  picture.failed = false;
  ++rasterised_;
  return &picture.image;
}

Painter::Picture* Painter::find_picture(const SpriteCommand& sprite, int& frame) {
  const auto it = sprites_.find(sprite.sprite);
  if (it == sprites_.end() || it->second.empty()) return nullptr;
  // Frames past the last wrap round, as an animation's frame counter would.
  const auto count = static_cast<int>(it->second.size());
  // With 3 frames, 5 gives 2; -1 has remainder -1, and adding the count makes that 2 as well, so
  // the index is never negative.
  frame = ((sprite.frame % count) + count) % count;
  return &it->second[static_cast<std::size_t>(frame)];
}

void Painter::rasterise_new(const DrawList& draw) {
  struct Wanted {
    const SpriteCommand* sprite;
    Picture* picture;
    int frame;
    SDL_Surface* pixels;
  };
  std::vector<Wanted> wanted;
  for (const DrawCommand& command : draw.commands()) {
    const auto* sprite = std::get_if<SpriteCommand>(&command);
    if (sprite == nullptr) continue;
    int frame = 0;
    Picture* picture = find_picture(*sprite, frame);
    if (picture == nullptr || picture->image.texture != nullptr || picture->failed) continue;
    // A picture drawn twice must be listed once, or it would be rasterised twice and the second
    // surface would reach picture_image after the texture exists.
    const bool listed = std::any_of(wanted.begin(), wanted.end(),
                                    [picture](const Wanted& w) { return w.picture == picture; });
    if (!listed) wanted.push_back({sprite, picture, frame, nullptr});
  }
  // A single new picture gains nothing from threads; draw_sprite rasterises it when its turn
  // comes.
  if (wanted.size() < 2) return;
  // The first frame shows several pictures at once; rasterising them side by side shortens the
  // wait for it. Labels and textures follow on this thread: fonts and renderers stay on one.
  const std::size_t workers =
      std::min<std::size_t>(wanted.size(), std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  {
    // Ten pictures on eight cores get four workers, and worker 1 takes items 1, 5 and 9. No lock
    // is needed, as each slot has one writer and wanted does not grow meanwhile. Leaving the block
    // joins the threads, so the pixels are complete before the loop below reads them.
    std::vector<std::jthread> threads;
    for (std::size_t w = 0; w < workers; ++w) {
      threads.emplace_back([&wanted, w, workers] {
        for (std::size_t i = w; i < wanted.size(); i += workers) {
          wanted[i].pixels = rasterise(wanted[i].picture->file);
        }
      });
    }
  }
  for (Wanted& w : wanted) {
    // Null pixels would make picture_image rasterise the file a second time; the mark makes it
    // return at once.
    if (w.pixels == nullptr) w.picture->failed = true;
    (void)picture_image(w.sprite->sprite, *w.picture, w.frame, w.pixels);
  }
}

void Painter::set_theme(const frontend::Theme& theme) {
  // Themes are compared by address and the pointer is kept, so the theme must outlive its use
  // here. Pictures stay cached, because draw_sprite applies the theme's shade as it draws.
  if (theme_ == &theme) return;
  theme_ = &theme;
  for (auto& [key, image] : texts_) SDL_DestroyTexture(image.texture);
  texts_.clear();  // drawn in the other theme's ink
}

void Painter::clear() {
  const SDL_Rect room{0, 0, kLayoutWidth, kContentBottom};
  const Rgb r = theme_->room;
  SDL_SetRenderDrawColor(renderer_, r.r, r.g, r.b, 0xFF);
  SDL_RenderFillRect(renderer_, &room);
  const SDL_Rect strip{0, kContentBottom, kLayoutWidth, kLayoutHeight - kContentBottom};
  const Rgb s = theme_->strip;
  SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, 0xFF);
  SDL_RenderFillRect(renderer_, &strip);
}

void Painter::draw(const DrawList& draw) {
  rasterise_new(draw);
  for (const DrawCommand& command : draw.commands()) {
    if (const auto* text = std::get_if<TextCommand>(&command)) {
      draw_text(*text);
    } else if (const auto* sprite = std::get_if<SpriteCommand>(&command)) {
      draw_sprite(*sprite);
    }
  }
}

const Painter::Image* Painter::line_image(Font font, Color color, std::string_view line) {
  // Font value 2, white and "Hi" give the key 2wHi. Two fixed characters stand before the text, so
  // different fonts or inks do not share an entry. key_ is a member so that its buffer is reused.
  key_.clear();
  key_ += static_cast<char>('0' + static_cast<int>(font));
  key_ += color == Color::White ? 'w' : 'b';
  key_ += line;
  if (const auto it = texts_.find(key_); it != texts_.end()) return &it->second;
  // A full cache is emptied whole, which invalidates images returned before; use each one before
  // asking for the next, as draw_text does.
  if (texts_.size() >= kMaxCachedLines) {
    for (auto& [key, image] : texts_) SDL_DestroyTexture(image.texture);
    texts_.clear();
  }
  SDL_Surface* surface = TTF_RenderUTF8_Blended(fonts_[index_of(font)], std::string(line).c_str(),
                                                sdl_colour(color, *theme_));
  if (surface == nullptr) return nullptr;
  Image image{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
  SDL_FreeSurface(surface);
  if (image.texture == nullptr) return nullptr;
  return &texts_.emplace(key_, image).first->second;
}

void Painter::draw_text(const TextCommand& text) {
  frontend::place_text(text, *this, placed_);
  for (const frontend::PlacedLine& line : placed_) {
    if (line.text.empty()) continue;
    if (const Image* image = line_image(text.font, text.color, line.text)) {
      const SDL_FRect at{static_cast<float>(line.left), static_cast<float>(line.top),
                         static_cast<float>(image->w), static_cast<float>(image->h)};
      SDL_RenderCopyF(renderer_, image->texture, nullptr, &at);
    }
  }
}

void Painter::draw_sprite(const SpriteCommand& sprite) {
  int frame = 0;
  Picture* picture = find_picture(sprite, frame);
  const Image* found = picture == nullptr ? nullptr : picture_image(sprite.sprite, *picture, frame);
  if (found == nullptr) return;
  const Image& image = *found;
  // x and y name the centre: a 40x20 picture at 100,50 starts at 80,40.
  const SDL_FRect at{static_cast<float>(sprite.x - image.w / 2.0),
                     static_cast<float>(sprite.y - image.h / 2.0), static_cast<float>(image.w),
                     static_cast<float>(image.h)};
  // A dark room dims the pictures; a button held down is darker again.
  const double kept =
      (1 - theme_->picture_shade) * (pressed(sprite) ? 1 - frontend::kPressedShade : 1);
  // With a picture shade of 0.2 and a pressed shade of 0.25, kept is 0.8 * 0.75 = 0.6 and shade is
  // 153.
  if (kept < 1) {
    const auto shade = static_cast<Uint8>(std::lround(255 * kept));
    SDL_SetTextureColorMod(image.texture, shade, shade, shade);
    SDL_RenderCopyF(renderer_, image.texture, nullptr, &at);
    // The texture is cached for later draws, and the plain copy below sets no colour, so the tint
    // must be taken off.
    SDL_SetTextureColorMod(image.texture, 255, 255, 255);
    return;
  }
  SDL_RenderCopyF(renderer_, image.texture, nullptr, &at);
}

double Painter::width(Font font, std::string_view line) const {
  int w = 0;
  int h = 0;
  // The view need not end in a null, so SDL_ttf gets a copy; text that cannot be measured counts
  // as width 0.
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

std::pair<int, int> Painter::sprite_size(std::string_view name) {
  const auto it = sprites_.find(std::string(name));
  if (it == sprites_.end() || it->second.empty()) return {0, 0};
  // Measuring needs the pixels, so the first call for a name may rasterise frame 0, which then
  // stays cached for drawing.
  const Image* image = picture_image(it->first, it->second.front(), 0);
  if (image == nullptr) return {0, 0};
  return {image->w, image->h};
}

}  // namespace dravelle::sdl
