#include "screens/start_control.hpp"

#include <array>

#include "screens/bands.hpp"

namespace dravelle {
namespace {

enum class Action { Training, CompanionApp, Videos, Record, Settings, MoreApps };

// Buttons 70 units apart from y = 500; the bands meet halfway and the last reaches y = 900.
constexpr std::array<Band<Action>, 6> kBands{{
    {open_span(465, 535), kAnyX, Action::Training},
    {open_span(535, 605), kAnyX, Action::CompanionApp},
    {open_span(605, 675), kAnyX, Action::Videos},
    {open_span(675, 745), kAnyX, Action::Record},
    {open_span(745, 815), kAnyX, Action::Settings},
    {open_span(815, 900), kAnyX, Action::MoreApps},
}};

struct Button {
  const char* sprite;
  double y;
};
constexpr std::array<Button, 6> kButtons{{
    {"spr_training", 500},
    {"spr_companion_app", 570},
    {"spr_video", 640},
    {"spr_record", 710},
    {"spr_setting", 780},
    {"spr_moreapps", 850},
}};

constexpr int kIconFrames = 4;
constexpr int kTicksPerIconFrame = 8;  // about four icon frames a second at 30 fps

}  // namespace

void start_control::on_create() {
  con_ = 0;
  arm_timer(0, kInputDelay);
  ctx_.platform.display.keep_awake();
  ctx_.globals.title = "Dravelle";
  SaveFile file = ctx_.storage.open();
  ctx_.globals.nextworkout = file.nextworkout();
  (void)file.close();
}

void start_control::on_timer(int index) {
  if (index == 0) con_ = 1;
}

void start_control::on_update() {
  icon_ticks_ = (icon_ticks_ + 1) % (kIconFrames * kTicksPerIconFrame);
}

void start_control::on_tap(Tap tap) {
  if (con_ == 1) {
    for_each_hit(kBands, tap, [this](Action action) {
      switch (action) {
        case Action::Training:
          ctx_.runtime.change_room(Room::rm_training);
          break;
        case Action::CompanionApp:
          ctx_.platform.links.open(LinkRole::CompanionApp);
          break;
        case Action::Videos:
          ctx_.platform.links.open(LinkRole::ExerciseVideos);
          break;
        case Action::Record:
          ctx_.runtime.change_room(Room::rm_record);
          break;
        case Action::Settings:
          ctx_.runtime.change_room(Room::rm_setting);
          break;
        case Action::MoreApps:
          ctx_.platform.links.open(ctx_.platform.system.kind() == SystemKind::Ios
                                       ? LinkRole::MakerIos
                                       : LinkRole::MakerOther);
          break;
      }
    });
  }
  ctx_.platform.sound.play("snd_click");
}

void start_control::on_draw(DrawList& draw) {
  draw.text(ctx_.globals.title, Font::Title, 320, 100);
  draw.sprite("spr_icon", icon_ticks_ / kTicksPerIconFrame, 320, 320);
  for (const Button& button : kButtons) draw.sprite(button.sprite, 0, 320, button.y);
}

}  // namespace dravelle
