#include "screens/end_of_day_screen.hpp"

#include <array>
#include <span>

#include "screens/bands.hpp"
#include "services/facebook_post.hpp"

namespace dravelle {
namespace {

enum class Action { FullEdition, Facebook, Continue };

constexpr std::array<Band<Action>, 3> kSharingBands{{
    {open_span(600, 700), kAnyX, Action::FullEdition},
    {open_span(700, 800), kAnyX, Action::Facebook},
    {open_span(800, 900), kAnyX, Action::Continue},
}};

constexpr std::array<Band<Action>, 2> kPlainBands{{
    {open_span(700, 800), kAnyX, Action::FullEdition},
    {open_span(800, 900), kAnyX, Action::Continue},
}};

}  // namespace

void EndOfDayScreen::on_create() {
  con_ = 0;
  arm_timer(0, kInputDelay);
}

void EndOfDayScreen::on_timer(int index) {
  if (index == 0) con_ = 1;
}

void EndOfDayScreen::on_tap(Tap tap) {
  if (con_ == 1) {
    const std::span<const Band<Action>> bands =
        shares_ ? std::span<const Band<Action>>(kSharingBands) : kPlainBands;
    for_each_hit(bands, tap, [this](Action action) {
      switch (action) {
        case Action::FullEdition:
          context_.platform.links.open(LinkRole::FullEdition);
          break;
        case Action::Facebook:
          spawn<FacebookPost>(context_, PostVariant::Level);
          break;
        case Action::Continue:
          // Leaving the room ends this screen; the wall posts and the adverts live on.
          context_.runtime.change_room(Room::Record);
          break;
      }
    });
  }
  context_.platform.sound.play(kClickSound);
}

void EndOfDayScreen::on_draw(DrawList& draw) {
  draw.text(context_.globals.title, Font::Title, 320, 230);
  draw.text(message(), Font::Body, 320, 330);
  if (shares_) {
    draw.sprite("spr_fullversion", 0, 320, 650);
    draw.sprite("spr_fb", 0, 320, 750);
  } else {
    draw.sprite("spr_fullversion", 0, 320, 750);
  }
  draw.sprite("spr_continue", 0, 320, 850);
}

}  // namespace dravelle
