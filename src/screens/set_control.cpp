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

void set_control::on_create() {
  Done_ = 0;
  checked_ = 0;
  arm_timer(0, kInputDelay);
  GlobalState& g = ctx_.globals;
  g.dailytotal = g.set1 + g.set2 + g.set3;
}

void set_control::on_timer(int index) {
  if (index == 0) Done_ = 1;
}

void set_control::on_tap(Tap tap) {
  if (Done_ == 1) {
    for_each_hit(kBands, tap, [this](Action action) {
      switch (action) {
        case Action::Done:
          finish_set();
          break;
        case Action::Tutorial:
          spawn<tutorial_control>(ctx_, exercise_of_set(ctx_.globals.set));
          end();
          break;
      }
    });
  }
  ctx_.platform.sound.play("snd_click");
}

void set_control::finish_set() {
  GlobalState& g = ctx_.globals;
  if (g.set == 1 && checked_ == 0) {
    g.display = g.set2;
    g.set += 1;
    checked_ = 1;
    spawn<rest_control>(ctx_);
    add_to_total(g.set1);
  }
  if (g.set == 2 && checked_ == 0) {
    g.display = g.set3;
    g.set += 1;
    checked_ = 1;
    spawn<rest_control>(ctx_);
    add_to_total(g.set2);
  }
  if (g.set == 3 && checked_ == 0) {
    // The day completion records the day in its own opening of the file, before this one.
    spawn<feedback_control>(ctx_);
    add_to_total(g.set3);
  }
  end();
}

// The global total keeps the value read, not the new sum.
void set_control::add_to_total(int reps) {
  SaveFile file = ctx_.storage.open();
  ctx_.globals.total = file.total();
  file.set_total(ctx_.globals.total + reps);
  close_or_log(file, ctx_.platform.log, "the set's reps");
}

void set_control::on_draw(DrawList& draw) {
  const GlobalState& g = ctx_.globals;
  draw.text("Please Complete", Font::Heading, 320, 230);
  draw.text(std::to_string(g.display), Font::Numeral, 320, 300);
  if (g.set >= 1 && g.set <= 3) {
    draw.sprite(kPictures[static_cast<std::size_t>(g.set - 1)], 0, 320, 520);
  }
  draw.sprite("spr_tutorial", 0, 320, 750);
  draw.sprite("spr_done", 0, 320, 850);
}

}  // namespace dravelle
