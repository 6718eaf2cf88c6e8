/*
 * Counts the rest down in one-second ticks, each re-arming the timer for the next, and moves on to
 * the next set when the count runs out or Continue is tapped. Both ways go through next_set(),
 * which ends this screen.
 */
#include "screens/rest_control.hpp"

#include <array>
#include <string>

#include "core/daily_plan.hpp"

namespace dravelle {
namespace {

using Action = RestAction;

constexpr std::array<Band<Action>, 1> kBands{{
    {open_span(800, 900), kAnyX, Action::Continue},
}};

constexpr int kTick = kFramesPerSecond;  // one second

}  // namespace

RestControl::RestControl(AppContext& context)
    : BandScreen(context, InputDelay::HalfSecond, kBands) {}

void RestControl::on_open() {
  seconds_left_ = rest_seconds(context_.globals.progress);
  arm_timer(kOwnTimer, kTick);
}

void RestControl::on_own_timer() {
  // The test below is for exactly 0, so the count must start at 1 or more; from 60, the sixtieth
  // tick hands over.
  seconds_left_ -= 1;
  // The tick that reaches 0 hands over at once, so 0 is never drawn.
  if (seconds_left_ == 0) {
    next_set();
    return;
  }
  arm_timer(kOwnTimer, kTick);
}

void RestControl::on_action(const Action& action) {
  switch (action) {
    case Action::Continue:
      next_set();
      break;
  }
}

void RestControl::next_set() {
  hand_over_and_end(HandOver::Set);
}

void RestControl::on_draw(DrawList& draw) {
  draw.text("Now Rest For", Font::Heading, 320, 230);
  draw.text(std::to_string(seconds_left_), Font::Numeral, 320, 330);
  draw.text("Seconds", Font::Heading, 320, 480);
  draw.sprite("spr_continue", 0, 320, 850);
}

}  // namespace dravelle
