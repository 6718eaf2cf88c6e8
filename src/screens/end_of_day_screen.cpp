/*
 * Runs the closing screen of a rated day from one choice, the sharing flag: the constructor picks
 * the band table by it and on_draw() picks the sprites by it, so the two must change together.
 * Subclasses supply the message.
 */
#include "screens/end_of_day_screen.hpp"

#include <array>

namespace dravelle {
namespace {

using Action = EndOfDayAction;

// Bounds are strict, so a tap at exactly y = 700 lies in neither neighbour and fires nothing.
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

EndOfDayScreen::EndOfDayScreen(AppContext& context, Sharing sharing)
    : BandScreen(context, InputDelay::HalfSecond,
                 sharing == Sharing::Offered ? std::span<const Band<Action>>(kSharingBands)
                                             : std::span<const Band<Action>>(kPlainBands)),
      sharing_(sharing) {}

void EndOfDayScreen::on_action(const Action& action) {
  switch (action) {
    case Action::FullEdition:
      context_.platform.links.open(LinkRole::FullEdition);
      break;
    case Action::Facebook:
      // No end() here: the post starts beside this screen, which stays up so that Continue can
      // still be tapped.
      hand_over(HandOver::LevelPost);
      break;
    case Action::Continue:
      // Leaving the room ends this screen; the wall posts and the adverts live on.
      context_.runtime.change_room(Room::Record);
      break;
  }
}

void EndOfDayScreen::on_draw(DrawList& draw) {
  draw.text(context_.globals.title, Font::Title, 320, 230);
  draw.text(message(), Font::Body, 320, 330);
  if (sharing_ == Sharing::Offered) {
    draw.sprite("spr_fullversion", 0, 320, 650);
    draw.sprite("spr_fb", 0, 320, 750);
  } else {
    draw.sprite("spr_fullversion", 0, 320, 750);
  }
  draw.sprite("spr_continue", 0, 320, 850);
}

}  // namespace dravelle
