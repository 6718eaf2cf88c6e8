/*
 * Runs one set of the day's workout from the set number and rep count in the global state, which
 * must be filled in before this screen opens. Done moves both on to the next set, hands over to
 * the rest or, after set 3, to the feedback, and adds the finished reps to the stored total.
 * Tutorial leaves both as they are, so the same set can be taken up again.
 */
#include "screens/set_control.hpp"

#include <array>
#include <string>

#include "screen_base/save_close.hpp"
#include "screens/tutorial_control.hpp"

namespace dravelle {
namespace {

using Action = SetAction;

constexpr std::array<Band<Action>, 2> kBands{{
    {open_span(800, 900), kAnyX, Action::Done},
    {open_span(700, 800), kAnyX, Action::Tutorial},
}};

// The exercise pictures of sets 1 to 3.
constexpr std::array<const char*, 3> kPictures{"spr_1_200", "spr_2_200", "spr_3_200"};

}  // namespace

SetControl::SetControl(AppContext& context) : BandScreen(context, InputDelay::HalfSecond, kBands) {}

void SetControl::on_open() {
  GlobalState& globals = context_.globals;
  // Takes in all three planned sets whichever one is open: 5, 7 and 6 reps give 18 already at set
  // 1.
  globals.daily_total = globals.set1 + globals.set2 + globals.set3;
}

void SetControl::on_action(const Action& action) {
  switch (action) {
    case Action::Done:
      finish_set();
      break;
    case Action::Tutorial:
      hand_over_and_end(HandOver::Tutorial);
      break;
  }
}

void SetControl::finish_set() {
  GlobalState& globals = context_.globals;
  // The rest screen builds its notification from `set` and `display`, so both describe the coming
  // set before the rest is handed over to. With sets of 5, 7 and 6, finishing set 1 leaves `set` 2
  // and `display` 7, while the total gains the 5 just done.
  switch (globals.set) {
    case 1:
      globals.display = globals.set2;
      globals.set = 2;
      hand_over(HandOver::Rest);
      add_to_total(globals.set1);
      break;
    case 2:
      globals.display = globals.set3;
      globals.set = 3;
      hand_over(HandOver::Rest);
      add_to_total(globals.set2);
      break;
    case 3:
      // The day completion records the day in its own opening of the file, before this one.
      hand_over(HandOver::Feedback);
      add_to_total(globals.set3);
      break;
    default:
      break;
  }
  end();
}

// The global total keeps the value read, not the new sum.
void SetControl::add_to_total(int reps) {
  context_.globals.total = context_.storage.read().total();
  save_or_report(context_, AddReps{reps}, "the set's reps");
}

void SetControl::on_draw(DrawList& draw) {
  const GlobalState& globals = context_.globals;
  draw.text("Please Complete", Font::Heading, 320, 230);
  draw.text(std::to_string(globals.display), Font::Numeral, 320, 300);
  // Guards the index into kPictures; for a set outside 1 to 3 only the picture is left out.
  if (globals.set >= 1 && globals.set <= 3) {
    draw.sprite(kPictures[static_cast<std::size_t>(globals.set - 1)], 0, 320, 520);
  }
  draw.sprite("spr_tutorial", 0, 320, 750);
  draw.sprite("spr_done", 0, 320, 850);
}

std::string SetControl::title() const {
  const int set = context_.globals.set;
  return "Set " + std::to_string(set) + " of 3: " + exercise_words(exercise_of_set(set));
}

std::string SetControl::counted() const {
  return exercise_words(exercise_of_set(context_.globals.set));
}

}  // namespace dravelle
