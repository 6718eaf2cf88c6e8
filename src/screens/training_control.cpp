/*
 * Shows the level, the progress within it and today's three sets, and starts the workout. Opening
 * copies the stored values into the global state and, on a first visit, asks how many squats the
 * user can do. Each update turns the current progress code into a plan, so a code changed by the
 * answer reaches the screen without further steps. Starting the day passes the first set on
 * through the same globals.
 */
#include "screens/training_control.hpp"

#include <array>
#include <string>

#include "core/daily_plan.hpp"
#include "core/progression.hpp"
#include "screen_base/save_close.hpp"

namespace dravelle {
namespace {

using Action = TrainingAction;

constexpr std::array<Band<Action>, 2> kBands{{
    {open_span(700, 800), kAnyX, Action::StartToday},
    {open_span(800, 900), kAnyX, Action::MainMenu},
}};

constexpr const char* kFitnessQuestion =
    "To determine how fit you are , please tell us how many squats you can do nonstop: ";
constexpr int kFitnessDefault = 10;

// Overwrites just the three rep counts and the level; the current set and its displayed count are
// left to on_action.
void apply_plan(GlobalState& globals, const DayPlan& plan) {
  globals.set1 = plan.set1;
  globals.set2 = plan.set2;
  globals.set3 = plan.set3;
  globals.level = plan.level;
}

}  // namespace

TrainingControl::TrainingControl(AppContext& context)
    : BandScreen(context, InputDelay::None, kBands) {}

void TrainingControl::on_open() {
  GlobalState& globals = context_.globals;
  {
    // The inner block ends the view once its values are copied, before the prompt is opened.
    const SaveView file = context_.storage.read();
    globals.first_time = file.first_time();
    globals.progress = file.progress();
    globals.total = file.total();
    globals.days_followed = file.day();
  }
  // Gives the globals a usable plan from the start. It is what stays on screen when the loaded
  // code has no plan, since on_update then changes nothing. The unchecked dereference relies on
  // kFirstCode having a plan.
  apply_plan(globals, *plan_for(kFirstCode));
  if (globals.first_time == 1)
    prompt_id_ = context_.platform.dialogs.prompt_number(kFitnessQuestion, kFitnessDefault);
}

void TrainingControl::on_update() {
  if (const auto plan = plan_for(context_.globals.progress)) apply_plan(context_.globals, *plan);
}

void TrainingControl::on_dialog(const DialogAnswer& answer) {
  // Ignores answers when no prompt was opened, answers to some other dialog and a cancelled
  // prompt; in each case the progress stays as loaded. The test for an id must come first, as the
  // comparison dereferences it.
  if (!prompt_id_ || answer.id != *prompt_id_ || !answer.confirmed) return;
  GlobalState& globals = context_.globals;
  globals.beginning_set = answer.number;
  globals.progress = placement_for(globals.beginning_set);
  save_or_report(context_, AnswerFitnessTest{globals.progress}, "the fitness test's placement");
}

void TrainingControl::on_action(const Action& action) {
  GlobalState& globals = context_.globals;
  switch (action) {
    case Action::StartToday:
      // The set screen reads both values, so they must be in place before the hand-over; sets 2
      // and 3 are filled in later, as each set is finished.
      globals.display = globals.set1;
      globals.set = 1;
      hand_over_and_end(HandOver::Set);
      break;
    case Action::MainMenu:
      context_.runtime.change_room(Room::Start);
      break;
  }
}

void TrainingControl::on_draw(DrawList& draw) {
  const GlobalState& globals = context_.globals;
  draw.text(globals.title, Font::Title, 320, 230);
  draw.text("Progress of Level " + std::to_string(globals.level), Font::Heading, 320, 350);
  if (globals.progress.is_valid()) {
    constexpr std::array<const char*, 3> kBars{"spr_progress_bar_1", "spr_progress_bar_2",
                                               "spr_progress_bar_3"};
    constexpr std::array<const char*, 3> kPercent{"0 %", "33 %", "66 %"};
    // Stages count from 1 and the tables from 0. The figure is the share of stages already
    // completed, so stage 2 picks index 1 and "33 %", and the last stage shows "66 %".
    const auto stage = static_cast<std::size_t>(globals.progress.stage() - 1);
    draw.sprite(kBars[stage], 0, 320, 450);
    draw.text(kPercent[stage], Font::Heading, 320, 430, Align::Center, Color::White);
  }
  draw.text("Workout For Today", Font::Heading, 320, 550);
  draw.text(std::to_string(globals.set1) + "x", Font::Heading, 120, 600);
  draw.text(std::to_string(globals.set2) + "x", Font::Heading, 265, 600);
  draw.text(std::to_string(globals.set3) + "x", Font::Heading, 445, 600);
  draw.sprite("spr_1_100", 0, 185, 630);
  draw.sprite("spr_2_100", 0, 345, 630);
  draw.sprite("spr_3_100", 0, 515, 630);
  draw.sprite("spr_start_today", 0, 320, 750);
  draw.sprite("spr_main_menu", 0, 320, 850);
}

}  // namespace dravelle
