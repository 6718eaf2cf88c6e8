// The window's mouse and finger events through the pump, on SDL's dummy display, into the real
// app's frame loop: a tap is a press and a release over the same button without sliding more
// than a finger's width of the window, at whatever scale the window shows the layout.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

#include "frontends/desktop/sdl/window_pump.hpp"
#include "tests/support/looped_app.hpp"

namespace dravelle::sdl {
namespace {

using frontend::LoopedApp;

// What reaches the window, in its pixels (a touch as a fraction of the window).
enum class Kind {
  MouseDown,
  MouseMove,
  MouseUp,
  RightDown,
  FingerDown,
  FingerMove,
  FingerUp,
  Blur
};
struct Step {
  Kind kind;
  double x = 0;
  double y = 0;
  int finger = 1;
};

SDL_Event event_of(const Step& step, int width, int height) {
  SDL_Event e{};
  const auto px = static_cast<Sint32>(step.x);
  const auto py = static_cast<Sint32>(step.y);
  switch (step.kind) {
    case Kind::MouseDown:
    case Kind::MouseUp:
    case Kind::RightDown:
      e.type = step.kind == Kind::MouseUp ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN;
      e.button.button = step.kind == Kind::RightDown ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
      e.button.x = px;
      e.button.y = py;
      break;
    case Kind::MouseMove:
      e.type = SDL_MOUSEMOTION;
      e.motion.x = px;
      e.motion.y = py;
      break;
    case Kind::FingerDown:
    case Kind::FingerMove:
    case Kind::FingerUp:
      e.type = step.kind == Kind::FingerDown   ? SDL_FINGERDOWN
               : step.kind == Kind::FingerMove ? SDL_FINGERMOTION
                                               : SDL_FINGERUP;
      e.tfinger.touchId = 1;
      e.tfinger.fingerId = step.finger;
      e.tfinger.x = static_cast<float>(step.x / width);
      e.tfinger.y = static_cast<float>(step.y / height);
      break;
    case Kind::Blur:
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
      break;
  }
  return e;
}

class WindowPumpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }
};

TEST_F(WindowPumpTest, ATapIsAPressAndAReleaseOverTheSameButtonWithoutSliding) {
  struct Row {
    const char* name;
    int width;
    int height;
    std::vector<Step> steps;
    Room room_after;
    std::size_t clicks;
  };
  // A 560 x 860 window shows the layout at 0.86, five pixels of bar each side: Training
  // (layout y 500, band 465 to 535) is at window y 430, from 400 to 460; Record (710) at 611.
  // Ten pixels of the window are 11.6 layout units; in the 280 x 430 window, 23.3.
  const Row rows[] = {
      {"click on Training",
       560,
       860,
       {{Kind::MouseDown, 280, 430}, {Kind::MouseMove, 284, 436}, {Kind::MouseUp, 284, 436}},
       Room::Training,
       1},
      {"press on Training, drift 15 px on it, release",
       560,
       860,
       {{Kind::MouseDown, 280, 430}, {Kind::MouseMove, 280, 445}, {Kind::MouseUp, 280, 445}},
       Room::Training,
       1},
      {"slide away and come back",
       560,
       860,
       {{Kind::MouseDown, 280, 430}, {Kind::MouseMove, 280, 480}, {Kind::MouseUp, 280, 430}},
       Room::Start,
       0},
      {"press on Training, release on Record",
       560,
       860,
       {{Kind::MouseDown, 280, 430}, {Kind::MouseUp, 280, 611}},
       Room::Start,
       0},
      {"release outside the window",
       560,
       860,
       {{Kind::MouseDown, 280, 430}, {Kind::MouseMove, -40, 430}, {Kind::MouseUp, -40, 430}},
       Room::Start,
       0},
      {"press and release on bare screen only clicks",
       560,
       860,
       {{Kind::MouseDown, 280, 200}, {Kind::MouseUp, 281, 201}},
       Room::Start,
       1},
      {"a press in the bar is nothing",
       560,
       860,
       {{Kind::MouseDown, 2, 430}, {Kind::MouseUp, 6, 430}},
       Room::Start,
       0},
      {"a small window allows the same pixels, more units",
       280,
       430,
       {{Kind::MouseDown, 140, 215}, {Kind::MouseMove, 140, 223}, {Kind::MouseUp, 140, 223}},
       Room::Training,
       1},
      {"the window loses the focus during the press",
       560,
       860,
       {{Kind::MouseDown, 280, 430}, {Kind::Blur}, {Kind::MouseUp, 280, 430}},
       Room::Start,
       0},
      {"another button during the press",
       560,
       860,
       {{Kind::MouseDown, 280, 430}, {Kind::RightDown, 280, 430}, {Kind::MouseUp, 280, 430}},
       Room::Start,
       0},
      {"a finger on Training",
       560,
       860,
       {{Kind::FingerDown, 280, 430}, {Kind::FingerMove, 276, 434}, {Kind::FingerUp, 276, 434}},
       Room::Training,
       1},
      {"a finger that slides away",
       560,
       860,
       {{Kind::FingerDown, 280, 430}, {Kind::FingerMove, 280, 500}, {Kind::FingerUp, 280, 500}},
       Room::Start,
       0},
      {"a second finger makes it a pinch",
       560,
       860,
       {{Kind::FingerDown, 280, 430},
        {Kind::FingerDown, 200, 300, 2},
        {Kind::FingerUp, 200, 300, 2},
        {Kind::FingerUp, 280, 430}},
       Room::Start,
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Window w;
    w.window = SDL_CreateWindow("test", 0, 0, row.width, row.height, 0);
    ASSERT_NE(w.window, nullptr) << SDL_GetError();
    std::string error;
    w.canvas = WindowCanvas::create(w.window, error);
    ASSERT_NE(w.canvas, nullptr) << error;
    LoopedApp a;
    WindowPump pump(w, nullptr, a.base.log, std::chrono::steady_clock::now());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what the new window said of itself
    a.run(20);                                       // past the start screen's input delay
    (void)a.sounds();
    for (const Step& step : row.steps) {
      SDL_Event e = event_of(step, row.width, row.height);
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
      ASSERT_TRUE(pump.pump(0, a.loop));
      a.run(1);
    }
    a.run(2);
    EXPECT_EQ(a.app.runtime().room(), row.room_after);
    EXPECT_EQ(a.sounds(), row.clicks);
  }
}

}  // namespace
}  // namespace dravelle::sdl
