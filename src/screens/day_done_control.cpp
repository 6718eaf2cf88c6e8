#include "screens/day_done_control.hpp"

#include <array>

#include "screens/bands.hpp"

namespace dravelle {
namespace {

enum class Action { FullEdition, Continue };

constexpr std::array<Band<Action>, 2> kBands{{
    {open_span(700, 800), kAnyX, Action::FullEdition},
    {open_span(800, 900), kAnyX, Action::Continue},
}};

constexpr const char* kMessage =
    "You're done for today!\r\n"
    "Your feedback has been stored to adapt the program\r\n"
    "to your preferences. Remember to take a day of rest\r\n"
    "before your next training day.\r\n"
    "\r\n"
    "To SPEED UP your progress, download our FULL version.";

}  // namespace

void day_done_control::on_create() {
  con_ = 0;
  arm_timer(0, kInputDelay);
}

void day_done_control::on_timer(int index) {
  if (index == 0) con_ = 1;
}

void day_done_control::on_tap(Tap tap) {
  if (con_ == 1) {
    for_each_hit(kBands, tap, [this](Action action) {
      switch (action) {
        case Action::FullEdition:
          ctx_.platform.links.open(LinkRole::FullEdition);
          break;
        case Action::Continue:
          ctx_.runtime.change_room(Room::rm_record);
          break;
      }
    });
  }
  ctx_.platform.sound.play("snd_click");
}

void day_done_control::on_draw(DrawList& draw) {
  draw.text(ctx_.globals.title, Font::Title, 320, 230);
  draw.text(kMessage, Font::Body, 320, 330);
  draw.sprite("spr_fullversion", 0, 320, 750);
  draw.sprite("spr_continue", 0, 320, 850);
}

}  // namespace dravelle
