// The drawing code on SDL's software renderer, no display needed: every picture the screens ask
// for exists, every text fits the screen, labels are legible, and a frame has pixels.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "frontends/desktop/sdl/painter.hpp"
#include "frontends/desktop/sdl/picture_raster.hpp"
#include "frontends/desktop/sdl/screenshot.hpp"
#include "frontends/desktop/services/system_theme.hpp"
#include "frontends/shared/click_sound.hpp"
#include "frontends/shared/look.hpp"
#include "frontends/shared/sprite_labels.hpp"
#include "frontends/shared/text_layout.hpp"
#include "tests/support/harness.hpp"
#include "tools/kit/files.hpp"
#include "tools/robustness/screen_walk.hpp"

namespace dravelle::sdl {
namespace {

using frontend::click_samples;
using frontend::contrast_ratio;
using frontend::Rgb;
using frontend::sprite_labels;
using frontend::SpriteLabel;

// The route's save file with the widest numbers and dates, so that every text is as long as it
// gets.
std::optional<std::string> widest_save(const kit::ScreenRoute& route) {
  // A route without a save stays without one, so that its screen is still reached as on a first
  // start.
  if (!route.save) return std::nullopt;
  kit::SaveContents save = *route.save;
  // This is the largest 32-bit signed integer, ten digits wide; the date and the repetitions below
  // are likewise the same for whatever index is asked. The route's own save is left alone, as this
  // is a copy.
  save.total = 2147483647;
  save.date = [](int) { return std::string("28/12/2026"); };
  save.reps = [](int) { return 9999; };
  return kit::save_text(save);
}

// Every frame of every screen's route, so that animations show all their frames.
std::map<std::string, DrawList> tour() {
  std::map<std::string, DrawList> frames;
  for (const kit::ScreenRoute& route : kit::screen_routes()) {
    const std::optional<std::string> save = widest_save(route);
    // The harness gets a view into `save`, which is declared before it and so outlives it.
    test::Harness h(save ? std::optional<std::string_view>(*save) : std::nullopt);
    // The clock is fixed before the walk, so the frames do not change with the day the tests run.
    h.platform().set_clock(from_civil(CivilTime{2026, 3, 2, 9, 0, 0}));
    walk_route(h.sim(), route);
    EXPECT_EQ(h.screen(), route.screen) << route.name;
    // Frame 0 is the first one after the walk has ended. Later tests look frames up by these keys,
    // such as "start frame 0", so the wording of the key must not change alone.
    for (int i = 0; i < 40; ++i) {
      h.frames(1);
      frames[std::string(route.name) + " frame " + std::to_string(i)] =
          h.app().runtime().last_draw();
    }
  }
  return frames;
}

// One renderer and one tour serve the whole suite. A test that changes the painter's theme or held
// area has to put it back, or the tests after it would draw with the wrong one.
class PainterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // SDL reads the driver's name when video starts, so it must be set before the renderer is
    // created.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    // The suite owns the raw pointer from here until TearDownTestSuite deletes it.
    shots_ = Screenshots::create(assets_directory(), error).release();
    ASSERT_NE(shots_, nullptr) << error;
    frames_ = new std::map<std::string, DrawList>(tour());
  }
  static void TearDownTestSuite() {
    delete shots_;
    delete frames_;
  }
  static Screenshots* shots_;
  static std::map<std::string, DrawList>* frames_;
};
Screenshots* PainterTest::shots_ = nullptr;
std::map<std::string, DrawList>* PainterTest::frames_ = nullptr;

TEST_F(PainterTest, EveryPictureTheScreensDrawExistsWithItsFrames) {
  // Gathers, for each picture, the set of frames drawn anywhere in the tour. The set is ordered,
  // so its last element is the highest frame.
  std::map<std::string, std::set<int>> wanted;
  for (const auto& [name, draw] : *frames_) {
    for (const DrawCommand& command : draw.commands()) {
      if (const auto* s = std::get_if<SpriteCommand>(&command)) wanted[s->sprite].insert(s->frame);
    }
  }
  // Without this an empty tour would leave nothing to check and the loop below would pass.
  ASSERT_GT(wanted.size(), 30u);  // the tour reached the screens
  for (const auto& [sprite, frames] : wanted) {
    SCOPED_TRACE(sprite);
    // Frames count from 0, so the number of frames must exceed the highest one drawn: a picture
    // drawn with frame 3 needs at least four.
    EXPECT_GT(shots_->painter().frame_count(sprite), *frames.rbegin());
  }
  // The chosen and the other settings choice, and the icon's animation, differ.
  EXPECT_EQ(wanted["spr_hard"], (std::set<int>{0, 1}));
  // Four different frames have to turn up within the 40 recorded for each route, so this fails if
  // the animation stands still.
  EXPECT_EQ(wanted["spr_icon"].size(), 4u);
  // These pictures are asked for by name, whether or not the tour drew them.
  for (const char* overlay :
       {"ui_shade", "ui_panel", "ui_field", "ui_key", "ui_ok", "ui_ok_off", "ui_cancel",
        "ui_message", "ui_note", "ui_banner", "ui_interstitial", "ui_close"}) {
    EXPECT_TRUE(shots_->painter().has_sprite(overlay)) << overlay;
  }
}

TEST_F(PainterTest, EveryLineIsDrawnInsideTheScreenContentArea) {
  Painter& painter = shots_->painter();
  std::vector<frontend::PlacedLine> lines;
  for (const auto& [name, draw] : *frames_) {
    for (const DrawCommand& command : draw.commands()) {
      const auto* text = std::get_if<TextCommand>(&command);
      if (text == nullptr) continue;
      SCOPED_TRACE(name + ": " + text->text);
      frontend::place_text(*text, painter, lines);
      for (const frontend::PlacedLine& line : lines) {
        // A line may use the full width, 0 to 640, but only 100 to 900 of the height. The top is
        // the line's upper edge, so the font's line height is added to find its lower one.
        EXPECT_GE(line.left, 0) << line.text;
        EXPECT_LE(line.left + line.width, 640) << line.text;
        EXPECT_GE(line.top, 100);
        EXPECT_LE(line.top + painter.line_height(text->font), 900) << line.text;
      }
    }
  }
}

TEST_F(PainterTest, RecordRowsAndTheirNumbersDoNotTouch) {
  Painter& painter = shots_->painter();
  EXPECT_LE(painter.line_height(Font::Body), 30);  // rows stand 30 units apart
  // The widest label of the left column against the widest number of the right one.
  const double label = painter.width(Font::Body, "Total Number of Training Days");
  const double number = painter.width(Font::Body, "2147483647");
  // The label is centred on x 230 and the number on 510, so half of each must fit into the 280
  // between. A label 300 wide ends at 380, and a number 200 wide starts at 410, which leaves 30.
  EXPECT_LT(230 + label / 2, 510 - number / 2);
}

TEST_F(PainterTest, LabelsFitTheirPicturesAndStandOutFromThem) {
  // The font file is opened directly, so that the label can be measured at its own size without
  // going through the painter.
  const std::string face_file = (assets_directory() / "fonts" / "DejaVuSans-Bold.ttf").string();
  for (const frontend::Theme* theme : {&frontend::kLightTheme, &frontend::kDarkTheme})
    for (const SpriteLabel& label : sprite_labels()) {
      shots_->painter().set_theme(*theme);
      SCOPED_TRACE(std::string(label.sprite));
      const auto [w, h] = shots_->painter().sprite_size(label.sprite);
      ASSERT_GT(w, 0);
      // Draw the picture alone, read the colour under the label's centre where no glyph lies.
      for (int frame = 0; frame < shots_->painter().frame_count(label.sprite); ++frame) {
        DrawList draw;
        draw.sprite(label.sprite, frame, 320, 500);
        // The picture is drawn with nothing else, centred in the middle of the screen, so that a
        // pixel read beside the label can only belong to its face.
        shots_->render(draw);
        // A point just left of the label's first glyph, on the picture's face.
        TTF_Font* font = TTF_OpenFont(face_file.c_str(), label.size);
        ASSERT_NE(font, nullptr);
        int text_w = 0;
        int text_h = 0;
        TTF_SizeUTF8(font, std::string(label.text).c_str(), &text_w, &text_h);
        TTF_CloseFont(font);
        // The 24 leaves 12 on either side of a centred label, which also keeps the probe below on
        // the picture. With a text 100 wide and dx 0 the probe is at 320 - 50 - 6 = 264, while the
        // picture starts at 258 or further left.
        EXPECT_LE(text_w + 24, w) << "the label overflows its picture";
        const int probe_x = 320 + label.dx - text_w / 2 - 6;
        const std::uint32_t under = shots_->pixel(probe_x, 500 + label.dy);
        // The pixel holds red, green and blue from bit 16 down; each cast keeps the low eight bits
        // and so drops the channels above.
        const Rgb face{static_cast<std::uint8_t>(under >> 16),
                       static_cast<std::uint8_t>(under >> 8), static_cast<std::uint8_t>(under)};
        // A dark room dims the picture and its label alike.
        const Rgb drawn = frame == 0 ? label.chosen : label.other;
        // The face is read from the finished frame and is already dimmed, so the label's colour
        // has to be dimmed the same way before the two are compared. A shade of 0.2 would turn 200
        // into 160.
        const auto dim = [&](std::uint8_t c) {
          return static_cast<std::uint8_t>(std::lround(c * (1 - theme->picture_shade)));
        };
        const Rgb ink{dim(drawn.r), dim(drawn.g), dim(drawn.b)};
        // 4.5:1 is the contrast WCAG asks of normal text at level AA.
        EXPECT_GE(contrast_ratio(face, ink), 4.5) << "frame " << frame;
      }
    }
  // The painter is shared by the suite, and later tests expect the light theme.
  shots_->painter().set_theme(frontend::kLightTheme);
}

// In a dark room the room, the strip and the bars are the dark theme's, the text its light ink,
// at 4.5:1 or more; the desktop is dark when its GTK theme is.
TEST_F(PainterTest, ADarkRoomHasItsOwnColoursAndLegibleText) {
  // These ratios come from the themes' colours alone; nothing is drawn for them.
  for (const frontend::Theme* theme : {&frontend::kLightTheme, &frontend::kDarkTheme}) {
    EXPECT_GE(contrast_ratio(theme->black_text, theme->room), 4.5);
    EXPECT_GE(contrast_ratio(theme->black_text, theme->strip), 4.5);
  }
  shots_->painter().set_theme(frontend::kDarkTheme);
  shots_->render(frames_->at("start frame 0"));
  // The theme can go back before the pixels are read, since they come from the frame already
  // rendered.
  shots_->painter().set_theme(frontend::kLightTheme);
  const Rgb room = frontend::kDarkTheme.room;
  // The mask drops the top byte, leaving red, green and blue to match the packed colour.
  EXPECT_EQ(shots_->pixel(20, 20) & 0xFFFFFF,
            static_cast<std::uint32_t>(room.r << 16 | room.g << 8 | room.b));
  int light = 0;
  // Walks one row of pixels across the title. The colour is compared as a single number, so red
  // counts first: 0xE0E0E0 is light, 0xC0C0C0 is just not.
  for (int x = 220; x < 420; ++x) light += (shots_->pixel(x, 125) & 0xFFFFFF) > 0xC0C0C0 ? 1 : 0;
  EXPECT_GT(light, 10) << "the title in light ink";

  struct Row {
    const char* gtk_theme;
    bool dark;
  } const rows[] = {
      {nullptr, false},       {"Adwaita", false},       {"Adwaita:dark", true},
      {"Adwaita-dark", true}, {"Adwaita:light", false}, {"dark", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.gtk_theme == nullptr ? "unset" : row.gtk_theme);
    // The addresses are compared, so system_theme must return one of the two shared themes by
    // reference and not an equal copy. By the rows, ":dark" or "-dark" after a name makes it dark;
    // the bare word "dark" and an unset variable do not.
    EXPECT_EQ(&desktop::system_theme(row.gtk_theme) == &frontend::kDarkTheme, row.dark);
  }
}

TEST_F(PainterTest, AScreenshotHasTheScreensPixels) {
  const DrawList& start = frames_->at("start frame 0");
  shots_->render(start);
  // Every fourth pixel both ways gives 250 x 160 = 40,000 samples. A blank frame would yield a
  // single colour.
  std::set<std::uint32_t> colours;
  for (int y = 0; y < 1000; y += 4) {
    for (int x = 0; x < 640; x += 4) colours.insert(shots_->pixel(x, y));
  }
  EXPECT_GT(colours.size(), 20u);
  // The title's ink lies where the title is drawn; the background where nothing is.
  int dark = 0;
  // The counterpart of the dark room's count over the same pixels: with the light theme the
  // title's ink is dark.
  for (int x = 220; x < 420; ++x) dark += (shots_->pixel(x, 125) & 0xFFFFFF) < 0x404040 ? 1 : 0;
  EXPECT_GT(dark, 10);
  EXPECT_EQ(shots_->pixel(20, 20), shots_->pixel(620, 880));

  test::TempDir dir;
  // save_png returns something that tests false on success and true on failure, so EXPECT_FALSE
  // here means the file was written.
  EXPECT_FALSE(shots_->save_png(dir.path() / "start.png"));
  EXPECT_GT(std::filesystem::file_size(dir.path() / "start.png"), 1000u);
  // A missing folder is reported and not created.
  EXPECT_TRUE(shots_->save_png(dir.path() / "no such folder" / "x.png"));
}

// A button held down is drawn darker by the look's shade; the others as they are.
TEST_F(PainterTest, TheHeldBandsButtonIsDrawnDarker) {
  const DrawList& start = frames_->at("start frame 0");
  shots_->render(start);
  // The first point lies within the band from 465 to 535 that is held below, and the second lies
  // outside it, on another button.
  const std::uint32_t training = shots_->pixel(140, 500);
  const std::uint32_t record = shots_->pixel(140, 710);
  shots_->painter().hold(TapArea{Span{}, Span{465, 535}});
  shots_->render(start);
  // Let go at once, so that a failing check below cannot leave the shared painter holding a
  // button. The held frame is already drawn.
  shots_->painter().hold(std::nullopt);
  const std::uint32_t held = shots_->pixel(140, 500);
  // Each colour channel is checked by itself. With a shade of 0.1 a channel of 200 should come out
  // near 180; the 1.5 allows for rounding.
  for (const int shift : {16, 8, 0}) {
    const double was = (training >> shift) & 0xFF;
    EXPECT_NEAR((held >> shift) & 0xFF, was * (1 - frontend::kPressedShade), 1.5) << shift;
  }
  EXPECT_EQ(shots_->pixel(140, 710), record);
  // Drawing again must give back the very same pixel, which would fail if the darkening had been
  // kept in the stored picture.
  shots_->render(start);
  EXPECT_EQ(shots_->pixel(140, 500), training) << "released";
}

TEST_F(PainterTest, TextIsRenderedOnceAndThenReused) {
  Painter& painter = shots_->painter();
  shots_->render(frames_->at("record_1 frame 0"));
  // The first frame may add lines to the cache. Thirty more of the same frame must add none, so
  // the cache cannot grow while a screen stands still.
  const std::size_t after_first = painter.cached_lines();
  for (int i = 0; i < 30; ++i) shots_->render(frames_->at("record_1 frame 0"));
  EXPECT_EQ(painter.cached_lines(), after_first);
}

// This does not use the fixture, because its painter has already rasterised pictures for other
// tests. Each row makes a painter of its own, so its count starts at 0.
TEST(PainterPictures, AScreenRasterisesOnlyThePicturesItShowsAndEachOnce) {
  struct Row {
    const char* name;
    const char* frame;
    std::size_t pictures;
  };
  const Row rows[] = {
      {"the start screen: its icon and six buttons", "start frame 0", 7},
      {"the rest screen: its one button", "rest frame 30", 1},
      {"record page 1: its two buttons", "record_1 frame 0", 2},
  };
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  const std::map<std::string, DrawList> frames = tour();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string error;
    std::unique_ptr<Screenshots> shots = Screenshots::create(assets_directory(), error);
    ASSERT_NE(shots, nullptr) << error;
    EXPECT_EQ(shots->painter().rasterised(), 0u) << "nothing is read before a frame needs it";
    shots->render(frames.at(row.frame));
    EXPECT_EQ(shots->painter().rasterised(), row.pictures);
    // The same frame again must not raise the count: the pictures of the first time are reused.
    shots->render(frames.at(row.frame));
    EXPECT_EQ(shots->painter().rasterised(), row.pictures);
  }
}

// The build's rasters are the pixels the SVGs give, and a raster that is not whole is passed
// over, so that the painter rasterises the SVG instead.
TEST(PainterPictures, EachBuiltRasterIsItsSvgsPixelsAndABadOneIsPassedOver) {
  // Copies row by row, four bytes a pixel, because a surface's rows may be padded. At a width of 2
  // and a pitch of 16, only 8 of the 16 bytes are pixels; the padding could differ between two
  // equal pictures.
  const auto pixels_of = [](SDL_Surface* s) {
    std::vector<unsigned char> bytes;
    for (int y = 0; y < s->h; ++y) {
      const auto* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
      bytes.insert(bytes.end(), row, row + s->w * 4);
    }
    return bytes;
  };
  std::size_t compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(assets_directory() / "sprites")) {
    if (entry.path().extension() != ".svg") continue;
    SCOPED_TRACE(entry.path().string());
    // read_raster takes the SVG's path and finds the raster that belongs to it.
    SDL_Surface* built = read_raster(entry.path());
    ASSERT_NE(built, nullptr);
    SDL_Surface* loaded = IMG_Load(entry.path().c_str());
    ASSERT_NE(loaded, nullptr);
    // Both surfaces must have the same pixel format for a comparison of bytes to mean anything.
    // The conversion makes a new surface, so the loaded one is freed right after.
    SDL_Surface* svg = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(svg, nullptr);
    EXPECT_EQ(built->w, svg->w);
    EXPECT_EQ(built->h, svg->h);
    EXPECT_TRUE(pixels_of(built) == pixels_of(svg));
    SDL_FreeSurface(built);
    SDL_FreeSurface(svg);
    ++compared;
  }
  // With no SVG in the folder the loop would have checked nothing and passed.
  EXPECT_GT(compared, 0u);

  kit::TempDir scratch;
  const std::filesystem::path svg = scratch.path() / "spr_x.svg";
  // Two pixels, 2 x 1: as they are, and as one run.
  const std::string size = std::string("\x02\0\0\0\x01\0\0\0", 8);
  // After the mark come width and height, four bytes each with the low byte first. Then a control
  // byte says what follows: 0x01 is two pixels written out, eight bytes, and 0x80 is one pixel of
  // four bytes that stands for two.
  const std::string good = "DRVARGB2" + size + "\x01" + std::string(8, '\x7F');
  const std::string run = "DRVARGB2" + size + "\x80" + std::string(4, '\x7F');
  struct Row {
    const char* name;
    std::string bytes;
    bool read;
  };
  // The refused rows vary a form that is accepted. 0x81 makes the run one pixel too long, 0x02
  // writes out three pixels where two fit, and 0 gives only one. The last row's width bytes 0, 0,
  // 1, 0 read as 65536.
  const Row rows[] = {
      {"whole", good, true},
      {"whole, as a run", run, true},
      {"none", "", false},
      {"another kind of file", "<svg" + good.substr(4), false},
      {"the first kind", "DRVARGB1" + size + std::string(8, '\x7F'), false},
      {"cut short", good.substr(0, good.size() - 1), false},
      {"a run cut short", run.substr(0, run.size() - 1), false},
      {"longer than it says", good + "x", false},
      {"a run past the last pixel", "DRVARGB2" + size + "\x81" + std::string(4, '\x7F'), false},
      {"pixels past the last", "DRVARGB2" + size + "\x02" + std::string(12, '\x7F'), false},
      {"too few pixels", "DRVARGB2" + size + std::string(1, '\0') + std::string(4, '\x7F'), false},
      {"no pixels", "DRVARGB2" + std::string(8, '\0'), false},
      {"too large", "DRVARGB2" + std::string("\0\0\x01\0\x01\0\0\0", 8), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // No SVG is written at this path, so the rows also show that a whole raster is read without
    // one.
    kit::write_file(raster_path(svg), row.bytes);
    SDL_Surface* read = read_raster(svg);
    EXPECT_EQ(read != nullptr, row.read);
    if (read != nullptr) {
      EXPECT_EQ(read->w, 2);
      EXPECT_EQ(read->h, 1);
    }
    // SDL_FreeSurface accepts null, so the refused rows need no case of their own.
    SDL_FreeSurface(read);
  }
}

TEST(ClickSound, IsShortAndNeverClips) {
  const auto samples = click_samples(44100);
  ASSERT_GT(samples.size(), 441u);   // at least 10 ms
  EXPECT_LT(samples.size(), 4410u);  // under 100 ms
  int peak = 0;
  // Widened to int first, because the absolute value of -32768 does not fit into 16 bits.
  for (const std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 3000);
  EXPECT_LT(peak, 32767);
  EXPECT_LT(std::abs(static_cast<int>(samples.back())), 200);  // ends without a pop
  // A rate of 0 gives no samples at all.
  EXPECT_TRUE(click_samples(0).empty());
}

}  // namespace
}  // namespace dravelle::sdl
