/*
 * Shows how one exercise is done and returns to the set it was opened from. The exercise is fixed
 * at construction and selects the texts and picture from a table. The current set and rep count in
 * the global state are not touched, so the set screen that follows Done carries on with the same
 * set.
 */
#include "screens/tutorial_control.hpp"

#include <array>

namespace dravelle {
namespace {

using Action = TutorialAction;

constexpr std::array<Band<Action>, 1> kBands{{
    {open_span(800, 900), kAnyX, Action::Done},
}};

// What the screen draws for one exercise. The line breaks are part of the text, so a reworded
// instruction has to be broken by hand to fit.
struct Variant {
  const char* title;
  const char* instructions;  // lines kept short for the body font across 640 units
  const char* picture;
};

// In Exercise order.
constexpr std::array<Variant, 3> kVariants{{
    {"Squats",
     "Stand with your feet flat on the floor,\r\n"
     "about shoulder-width apart.\r\n"
     "Never let your knees pass your toes.\r\n"
     "Keep your back straight and lower\r\n"
     "until your knees are bent at 90 degrees.",
     "spr_1_startingposition"},
    {"Hip Extensions",
     "Rest on both hands and both knees.\r\n"
     "Slowly lift one leg until horizontal,\r\n"
     "then do the same with the other leg.",
     "spr_2_startingposition"},
    {"Lunges",
     "Stand with your feet flat on the floor,\r\n"
     "about shoulder-width apart.\r\n"
     "Step forward with one leg and bend it\r\n"
     "until the knee is at 90 degrees.\r\n"
     "Step back to start, then switch legs.",
     "spr_3_startingposition"},
}};

}  // namespace

TutorialControl::TutorialControl(AppContext& context, Exercise exercise)
    : BandScreen(context, InputDelay::HalfSecond, kBands), exercise_(exercise) {}

void TutorialControl::on_action(const Action& action) {
  switch (action) {
    case Action::Done:
      hand_over_and_end(HandOver::Set);
      break;
  }
}

void TutorialControl::on_draw(DrawList& draw) {
  // The enumerator's value is the index: HipExtensions is 1 and picks the second entry. A new or
  // reordered Exercise needs the same change in kVariants.
  const Variant& variant = kVariants[static_cast<std::size_t>(exercise_)];
  draw.text(variant.title, Font::Title, 320, 150);
  draw.text(variant.instructions, Font::Body, 320, 230);
  draw.sprite(variant.picture, 0, 320, 520);
  draw.sprite("spr_done", 0, 320, 850);
}

std::string TutorialControl::title() const {
  // Uses the lower-case words rather than the table's heading, giving "How to do hip extensions".
  return std::string("How to do ") + exercise_words(exercise_);
}

}  // namespace dravelle
