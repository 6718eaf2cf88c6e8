// The window's pixels through the canvas, on SDL's dummy display: a frame sends only the box that
// changed, and what the window holds after such partial updates is what one whole update of the
// same frame gives, at one unit a pixel and scaled into windows of other shapes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "frontends/desktop/sdl/painter.hpp"
#include "frontends/desktop/sdl/screenshot.hpp"
#include "frontends/desktop/sdl/window_canvas.hpp"
#include "tests/support/harness.hpp"

namespace dravelle::sdl {
namespace {

using frontend::PixelRect;

// A window of the dummy display with its canvas and a painter for it.
class TestWindow {
 public:
  TestWindow(int width, int height) {
    window_ = SDL_CreateWindow("test", 0, 0, width, height, 0);
    EXPECT_NE(window_, nullptr) << SDL_GetError();
    std::string error;
    canvas_ = WindowCanvas::create(window_, error);
    EXPECT_NE(canvas_, nullptr) << error;
    painter_ = Painter::create(canvas_->renderer(), assets_directory(), error);
    EXPECT_NE(painter_, nullptr) << error;
  }
  ~TestWindow() {
    painter_.reset();
    canvas_.reset();
    SDL_DestroyWindow(window_);
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  PixelRect show(const DrawList& frame, bool whole) {
    painter_->clear();
    painter_->draw(frame);
    return canvas_->show(whole);
  }
  // The window's pixels, row by row.
  std::vector<std::uint32_t> pixels() const {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(surface->w * surface->h));
    for (int y = 0; y < surface->h; ++y) {
      std::memcpy(out.data() + static_cast<std::ptrdiff_t>(y) * surface->w,
                  static_cast<const std::uint8_t*>(surface->pixels) +
                      static_cast<std::ptrdiff_t>(y) * surface->pitch,
                  static_cast<std::size_t>(surface->w) * 4);
    }
    return out;
  }
  [[nodiscard]] const WindowCanvas& canvas() const { return *canvas_; }

 private:
  SDL_Window* window_ = nullptr;
  std::unique_ptr<WindowCanvas> canvas_;
  std::unique_ptr<Painter> painter_;
};

class WindowCanvasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

// Frames of the start screen at three frames of its icon, then the settings screen.
std::vector<DrawList> start_then_settings() {
  test::Harness app;
  std::vector<DrawList> frames;
  for (int frame = 1; frame <= 24; ++frame) {
    app.frames(1);
    if (frames.empty() || app.app().runtime().last_draw().commands() != frames.back().commands()) {
      frames.push_back(app.app().runtime().last_draw());
    }
  }
  app.tap(320, 780);  // Settings
  frames.push_back(app.app().runtime().last_draw());
  return frames;
}

TEST_F(WindowCanvasTest, PartialUpdatesLeaveWhatAWholeUpdateGives) {
  struct Row {
    const char* name;
    int width;
    int height;
  };
  const Row rows[] = {
      {"one unit a pixel", 640, 1000},
      {"smaller, bars beside", 560, 860},
      {"wide, bars left and right", 1000, 1000},
      {"larger than the layout", 700, 1600},
  };
  const std::vector<DrawList> frames = start_then_settings();
  ASSERT_GE(frames.size(), 4u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TestWindow window(row.width, row.height);
    const PixelRect all = window.show(frames[0], true);
    EXPECT_EQ(all, (PixelRect{0, 0, row.width, row.height}));
    EXPECT_EQ(window.show(frames[0], false), PixelRect{}) << "an unchanged frame sends nothing";
    for (std::size_t i = 1; i < frames.size(); ++i) {
      const PixelRect sent = window.show(frames[i], false);
      EXPECT_GT(sent.w * sent.h, 0);
      if (i + 1 < frames.size()) {
        EXPECT_LT(sent.w * sent.h, row.width * row.height / 4) << "the icon's box, not the screen";
      }
      const std::vector<std::uint32_t> partial = window.pixels();
      window.show(frames[i], true);
      EXPECT_EQ(window.pixels(), partial) << "frame " << i;
    }
  }
}

TEST_F(WindowCanvasTest, PressesAndTouchesMapThroughTheLetterbox) {
  struct Row {
    const char* name;
    bool touch;
    double x;
    double y;
    std::optional<Tap> tap;
  };
  // A 560 x 860 window holds the layout at 0.86: 550 x 860, five pixels of bar each side.
  const Row rows[] = {
      {"the centre", false, 280, 430, Tap{320, 500}},
      {"the layout's top left corner", false, 5, 0, Tap{0, 0}},
      {"in the left bar", false, 2, 430, std::nullopt},
      {"in the right bar", false, 557, 430, std::nullopt},
      {"a touch at the middle", true, 0.5, 0.5, Tap{320, 500}},
      {"a touch in the bar", true, 0.001, 0.5, std::nullopt},
  };
  TestWindow window(560, 860);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<Tap> tap =
        row.touch ? window.canvas().touch_at(row.x, row.y) : window.canvas().tap_at(row.x, row.y);
    ASSERT_EQ(tap.has_value(), row.tap.has_value());
    if (tap) {
      EXPECT_NEAR(tap->x, row.tap->x, 0.01);
      EXPECT_NEAR(tap->y, row.tap->y, 0.01);
    }
  }
}

}  // namespace
}  // namespace dravelle::sdl
