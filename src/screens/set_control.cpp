#include "screens/set_control.hpp"

#include <array>
#include <string>

#include "screens/bands.hpp"
#include "screens/feedback_control.hpp"
#include "screens/rest_control.hpp"
#include "screens/save_close.hpp"
#include "screens/tutorial_control.hpp"

namespace dravelle {
namespace {

enum class Action { Done, Tutorial };

constexpr std::array<Band<Action>, 2> kBands{{
    {open_span(800, 900), kAnyX, Action::Done},
    {open_span(700, 800), kAnyX, Action::Tutorial},
}};

// The exercise pictures of sets 1 to 3.
constexpr std::array<const char*, 3> kPictures{"spr_1_200", "spr_2_200", "spr_3_200"};

}  // namespace

void SetControl::on_create() {
  Done_ = 0;
  checked_ = 0;
  arm_timer(0, kInputDelay);
  GlobalState& globals = context_.globals;
  globals.daily_total = globals.set1 + globals.set2 + globals.set3;
}

void SetControl::on_timer(int index) {
  if (index == 0) Done_ = 1;
}

void SetControl::on_tap(Tap tap) {
  if (Done_ == 1) {
    for_each_hit(kBands, tap, [this](Action action) {
      switch (action) {
        case Action::Done:
          finish_set();
          break;
        case Action::Tutorial:
          spawn<TutorialControl>(context_, exercise_of_set(context_.globals.set));
          end();
          break;
      }
    });
  }
  context_.platform.sound.play(kClickSound);
}

void SetControl::finish_set() {
  GlobalState& globals = context_.globals;
  if (globals.set == 1 && checked_ == 0) {
    globals.display = globals.set2;
    globals.set += 1;
    checked_ = 1;
    spawn<RestControl>(context_);
    add_to_total(globals.set1);
  }
  if (globals.set == 2 && checked_ == 0) {
    globals.display = globals.set3;
    globals.set += 1;
    checked_ = 1;
    spawn<RestControl>(context_);
    add_to_total(globals.set2);
  }
  if (globals.set == 3 && checked_ == 0) {
    // The day completion records the day in its own opening of the file, before this one.
    spawn<FeedbackControl>(context_);
    add_to_total(globals.set3);
  }
  end();
}

// The global total keeps the value read, not the new sum.
void SetControl::add_to_total(int reps) {
  SaveFile file = context_.storage.open();
  context_.globals.total = file.total();
  file.set_total(context_.globals.total + reps);
  close_or_log(file, context_.platform.log, "the set's reps");
}

void SetControl::on_draw(DrawList& draw) {
  const GlobalState& globals = context_.globals;
  draw.text("Please Complete", Font::Heading, 320, 230);
  draw.text(std::to_string(globals.display), Font::Numeral, 320, 300);
  if (globals.set >= 1 && globals.set <= 3) {
    draw.sprite(kPictures[static_cast<std::size_t>(globals.set - 1)], 0, 320, 520);
  }
  draw.sprite("spr_tutorial", 0, 320, 750);
  draw.sprite("spr_done", 0, 320, 850);
}

}  // namespace dravelle
