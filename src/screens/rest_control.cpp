#include "screens/rest_control.hpp"

#include <array>
#include <string>

#include "core/daily_plan.hpp"
#include "screens/bands.hpp"
#include "screens/set_control.hpp"

namespace dravelle {
namespace {

enum class Action { Continue };

constexpr std::array<Band<Action>, 1> kBands{{
    {open_span(800, 900), kAnyX, Action::Continue},
}};

constexpr int kTickTimer = 0;
constexpr int kDelayTimer = 1;
constexpr int kTick = kFramesPerSecond;  // one second

}  // namespace

void RestControl::on_create() {
  timer_ = rest_seconds(context_.globals.progress);
  arm_timer(kTickTimer, kTick);
  arm_timer(kDelayTimer, kInputDelay);
  con_ = 0;
}

void RestControl::on_timer(int index) {
  if (index == kDelayTimer) {
    con_ = 1;
    return;
  }
  timer_ -= 1;
  // The tick that reaches 0 hands over at once, so 0 is never drawn.
  if (timer_ == 0) {
    next_set();
    return;
  }
  arm_timer(kTickTimer, kTick);
}

void RestControl::on_tap(Tap tap) {
  if (con_ == 1) {
    for_each_hit(kBands, tap, [this](Action action) {
      switch (action) {
        case Action::Continue:
          next_set();
          break;
      }
    });
  }
  context_.platform.sound.play(kClickSound);
}

void RestControl::next_set() {
  end();
  spawn<SetControl>(context_);
}

void RestControl::on_draw(DrawList& draw) {
  draw.text("Now Rest For", Font::Heading, 320, 230);
  draw.text(std::to_string(timer_), Font::Numeral, 320, 330);
  draw.text("Seconds", Font::Heading, 320, 480);
  draw.sprite("spr_continue", 0, 320, 850);
}

}  // namespace dravelle
