#include "screens/rest_control.hpp"

#include <algorithm>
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

std::string next_set_text(int set, int reps) {
  static constexpr std::array<std::array<const char*, 2>, 3> kNames{{
      {"squat", "squats"},
      {"hip extension", "hip extensions"},
      {"lunge", "lunges"},
  }};
  const auto index = static_cast<std::size_t>(std::clamp(set, 1, 3) - 1);
  return "Set " + std::to_string(set) + " of 3: " + std::to_string(reps) + " " +
         kNames[index][reps == 1 ? 0 : 1];
}

RestControl::RestControl(AppContext& context)
    : BandScreen(context, InputDelay::HalfSecond, kBands) {}

void RestControl::on_open() {
  seconds_left_ = rest_seconds(context_.globals.progress);
  arm_timer(kOwnTimer, kTick);
}

void RestControl::on_own_timer() {
  seconds_left_ -= 1;
  // The tick that reaches 0 hands over at once, so 0 is never drawn. The user may have put the
  // phone down: they are told, where they are (Continue needs no telling).
  if (seconds_left_ == 0) {
    context_.platform.cues.give(Cue::RestOver, kRestOverTitle,
                                next_set_text(context_.globals.set, context_.globals.display));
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
