#include "screens/training_control.hpp"

#include <array>
#include <string>

#include "core/daily_plan.hpp"
#include "core/progression.hpp"
#include "screens/bands.hpp"
#include "screens/save_close.hpp"
#include "screens/set_control.hpp"

namespace dravelle {
namespace {

enum class Action { StartToday, MainMenu };

constexpr std::array<Band<Action>, 2> kBands{{
    {open_span(700, 800), kAnyX, Action::StartToday},
    {open_span(800, 900), kAnyX, Action::MainMenu},
}};

constexpr const char* kFitnessQuestion =
    "To determine how fit you are , please tell us how many squats you can do nonstop: ";
constexpr int kFitnessDefault = 10;

void apply_plan(GlobalState& g, const DayPlan& plan) {
  g.set1 = plan.set1;
  g.set2 = plan.set2;
  g.set3 = plan.set3;
  g.level = plan.level;
}

}  // namespace

void training_control::on_create() {
  GlobalState& g = ctx_.globals;
  {
    SaveFile file = ctx_.storage.open();
    g.firsttime = file.firsttime();
    g.progress = file.progress();
    g.total = file.total();
    g.daysfollowed = file.day();
    (void)file.close();
  }
  apply_plan(g, *plan_for(kFirstCode));
  if (g.firsttime == 1)
    msg_ = ctx_.platform.dialogs.prompt_number(kFitnessQuestion, kFitnessDefault);
}

void training_control::on_update() {
  if (const auto plan = plan_for(ctx_.globals.progress)) apply_plan(ctx_.globals, *plan);
}

void training_control::on_dialog(const DialogAnswer& answer) {
  if (!msg_ || answer.id != *msg_ || !answer.confirmed) return;
  GlobalState& g = ctx_.globals;
  g.beginningset = answer.number;
  SaveFile file = ctx_.storage.open();
  file.set_firsttime(0);
  g.progress = placement_for(g.beginningset);
  file.set_progress(g.progress);
  close_or_log(file, ctx_.platform.log, "the fitness test's placement");
}

void training_control::on_tap(Tap tap) {
  for_each_hit(kBands, tap, [this](Action action) {
    GlobalState& g = ctx_.globals;
    switch (action) {
      case Action::StartToday:
        g.display = g.set1;
        g.set = 1;
        end();
        spawn<set_control>(ctx_);
        break;
      case Action::MainMenu:
        ctx_.runtime.change_room(Room::rm_start);
        break;
    }
  });
  ctx_.platform.sound.play("snd_click");
}

void training_control::on_draw(DrawList& draw) {
  const GlobalState& g = ctx_.globals;
  draw.text(g.title, Font::Title, 320, 230);
  draw.text("Progress of Level " + std::to_string(g.level), Font::Heading, 320, 350);
  if (g.progress.is_valid()) {
    constexpr std::array<const char*, 3> kBars{"spr_progress_bar_1", "spr_progress_bar_2",
                                               "spr_progress_bar_3"};
    constexpr std::array<const char*, 3> kPercent{"0 %", "33 %", "66 %"};
    const auto stage = static_cast<std::size_t>(g.progress.stage() - 1);
    draw.sprite(kBars[stage], 0, 320, 450);
    draw.text(kPercent[stage], Font::Heading, 320, 430, Align::Center, Color::White);
  }
  draw.text("Workout For Today", Font::Heading, 320, 550);
  draw.text(std::to_string(g.set1) + "x", Font::Heading, 120, 600);
  draw.text(std::to_string(g.set2) + "x", Font::Heading, 265, 600);
  draw.text(std::to_string(g.set3) + "x", Font::Heading, 445, 600);
  draw.sprite("spr_1_100", 0, 185, 630);
  draw.sprite("spr_2_100", 0, 345, 630);
  draw.sprite("spr_3_100", 0, 515, 630);
  draw.sprite("spr_start_today", 0, 320, 750);
  draw.sprite("spr_main_menu", 0, 320, 850);
}

}  // namespace dravelle
