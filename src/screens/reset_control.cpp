#include "screens/reset_control.hpp"

#include <array>

namespace dravelle {
namespace {

using Action = ResetAction;

constexpr std::array<Band<Action>, 2> kBands{{
    {open_span(700, 800), kAnyX, Action::ResetEverything},
    {open_span(800, 900), kAnyX, Action::MainMenu},
}};

constexpr const char* kQuestion = "Are You Sure \r\nYou Want To Reset Everything?";

}  // namespace

ResetControl::ResetControl(AppContext& context)
    : BandScreen(context, InputDelay::HalfSecond, kBands) {}

void ResetControl::on_action(const Action& action) {
  switch (action) {
    case Action::ResetEverything:
      // Nothing is reported to the user; a failed delete is left in the debug log, as every
      // failed write is, and the app restarts all the same.
      if (context_.storage.remove() == WriteResult::Failed) {
        context_.platform.log.line("savedata.ini: could not delete the saved progress");
      }
      context_.globals.next_workout = context_.platform.clock.now();
      context_.runtime.restart();
      break;
    case Action::MainMenu:
      context_.runtime.restart();
      break;
  }
}

void ResetControl::on_draw(DrawList& draw) {
  draw.text(context_.globals.title, Font::Title, 320, 230);
  draw.sprite("spr_main_menu", 0, 320, 850);
  draw.sprite("spr_reset_everthing", 0, 320, 750);
  draw.text(kQuestion, Font::Heading, 320, 380);
}

}  // namespace dravelle
