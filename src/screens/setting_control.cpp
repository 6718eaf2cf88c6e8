/*
 * Lets the user pick a difficulty and a level by hand and stores each pick at once, with no
 * separate confirmation. Opening loads the stored progress code into the global state; taps derive
 * a new code from it and drawing highlights the choices it holds. With an invalid code the choices
 * are neither drawn nor acted on, while the main menu and reset buttons go on working.
 */
#include "screens/setting_control.hpp"

#include <array>

#include "screen_base/save_close.hpp"

namespace dravelle {
namespace {

using Kind = SettingKind;
using Action = SettingAction;

// Tested in this order; the bands never overlap.
constexpr std::array<Band<Action>, 13> kBands{{
    {open_span(800, 900), kAnyX, {Kind::MainMenu}},
    {open_span(400, 460), open_span(60, 220), {Kind::Difficulty, 1}},
    {open_span(400, 460), open_span(240, 400), {Kind::Difficulty, 2}},
    {open_span(400, 460), open_span(420, 580), {Kind::Difficulty, 3}},
    {open_span(570, 630), open_span(60, 120), {Kind::Level, 1}},
    {open_span(570, 630), open_span(127, 187), {Kind::Level, 2}},
    {open_span(570, 630), open_span(194, 254), {Kind::Level, 3}},
    {open_span(570, 630), open_span(261, 321), {Kind::Level, 4}},
    {open_span(570, 630), open_span(328, 388), {Kind::Level, 5}},
    {open_span(570, 630), open_span(394, 454), {Kind::Level, 6}},
    {open_span(570, 630), open_span(460, 520), {Kind::Level, 7}},
    {open_span(570, 630), open_span(526, 586), {Kind::Level, 8}},
    {open_span(700, 800), kAnyX, {Kind::ResetEverything}},
}};

// One choice as drawn. Its centre has to agree by hand with the tap area in kBands, since the two
// tables share no data: spr_normal at x = 320, y = 430 belongs to the band 240 to 400 by 400 to
// 460, and spr_3 at x = 224 to the band 194 to 254.
struct ChoiceSprite {
  const char* sprite;
  double x;
  double y;
  Kind kind;
  int digit;
};
constexpr std::array<ChoiceSprite, 11> kChoices{{
    {"spr_easy", 140, 430, Kind::Difficulty, 1},
    {"spr_normal", 320, 430, Kind::Difficulty, 2},
    {"spr_hard", 500, 430, Kind::Difficulty, 3},
    {"spr_1", 90, 600, Kind::Level, 1},
    {"spr_2", 157, 600, Kind::Level, 2},
    {"spr_3", 224, 600, Kind::Level, 3},
    {"spr_4", 291, 600, Kind::Level, 4},
    {"spr_5", 358, 600, Kind::Level, 5},
    {"spr_6", 424, 600, Kind::Level, 6},
    {"spr_7", 490, 600, Kind::Level, 7},
    {"spr_8", 556, 600, Kind::Level, 8},
}};

constexpr int kChosenFrame = 0;
constexpr int kOtherFrame = 1;

}  // namespace

SettingControl::SettingControl(AppContext& context)
    : BandScreen(context, InputDelay::None, kBands) {}

void SettingControl::on_open() {
  context_.globals.progress = context_.storage.read().progress();
}

void SettingControl::on_action(const Action& action) {
  const ProgressCode code = context_.globals.progress;
  switch (action.kind) {
    case Kind::MainMenu:
      context_.runtime.change_room(Room::Start);
      break;
    case Kind::Difficulty:
      // Only the difficulty is replaced, on a copy of the current code; an invalid code has
      // nothing to build on, so the tap is dropped.
      if (code.is_valid()) choose(code.with_difficulty(action.digit));
      break;
    case Kind::Level:
      if (code.is_valid()) choose(code.with_level(action.digit));
      break;
    case Kind::ResetEverything:
      hand_over_and_end(HandOver::Reset);
      break;
  }
}

// Stored even when unchanged: tapping the current choice writes it again.
void SettingControl::choose(ProgressCode code) {
  // Set before the save and not taken back here, so the next drawing highlights the new choice
  // whatever comes of the write.
  context_.globals.progress = code;
  save_or_report(context_, SetProgress{code}, "the settings choice");
}

void SettingControl::on_draw(DrawList& draw) {
  const ProgressCode code = context_.globals.progress;
  draw.text(context_.globals.title, Font::Title, 320, 230);
  draw.sprite("spr_main_menu", 0, 320, 850);
  draw.sprite("spr_reset_everthing", 0, 320, 750);
  draw.text("Adjust Difficulty", Font::Heading, 230, 330, Align::Left);
  draw.text("Adjust Level", Font::Heading, 230, 500, Align::Left);
  if (!code.is_valid()) return;
  for (const ChoiceSprite& choice : kChoices) {
    // Anything that is not a difficulty is compared as a level, which holds while kChoices has
    // just these two kinds. With difficulty 2 and level 5, spr_normal and spr_5 get the chosen
    // frame and the other nine sprites the other one.
    const int current = choice.kind == Kind::Difficulty ? code.difficulty() : code.level();
    draw.sprite(choice.sprite, choice.digit == current ? kChosenFrame : kOtherFrame, choice.x,
                choice.y);
  }
}

}  // namespace dravelle
