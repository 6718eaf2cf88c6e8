#include "screens/level_done_control.hpp"

#include <array>
#include <string>

#include "screens/bands.hpp"
#include "services/facebook_post.hpp"

namespace dravelle {
namespace {

enum class Action { FullEdition, Facebook, Continue };

constexpr std::array<Band<Action>, 3> kBands{{
    {open_span(600, 700), kAnyX, Action::FullEdition},
    {open_span(700, 800), kAnyX, Action::Facebook},
    {open_span(800, 900), kAnyX, Action::Continue},
}};

// The level shown is the one just finished: the global level is still the day's.
std::string message(int level) {
  return "Congratulations! \r\nYou've already completed Level " + std::to_string(level) +
         " !\r\nTo SPEED UP your progress, download our FULL version.";
}

}  // namespace

void level_done_control::on_create() {
  con_ = 0;
  arm_timer(0, kInputDelay);
}

void level_done_control::on_timer(int index) {
  if (index == 0) con_ = 1;
}

void level_done_control::on_tap(Tap tap) {
  if (con_ == 1) {
    for_each_hit(kBands, tap, [this](Action action) {
      switch (action) {
        case Action::FullEdition:
          ctx_.platform.links.open(LinkRole::FullEdition);
          break;
        case Action::Facebook:
          spawn<facebook_post>(ctx_, PostVariant::Level);
          break;
        case Action::Continue:
          // Leaving the room ends this screen; the wall posts and the adverts live on.
          ctx_.runtime.change_room(Room::rm_record);
          break;
      }
    });
  }
  ctx_.platform.sound.play("snd_click");
}

void level_done_control::on_draw(DrawList& draw) {
  draw.text(ctx_.globals.title, Font::Title, 320, 230);
  draw.text(message(ctx_.globals.level), Font::Body, 320, 330);
  draw.sprite("spr_fullversion", 0, 320, 650);
  draw.sprite("spr_fb", 0, 320, 750);
  draw.sprite("spr_continue", 0, 320, 850);
}

}  // namespace dravelle
