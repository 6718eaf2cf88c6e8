/*
 * Shows the main menu under an animated icon and sends each tap either to another room or to an
 * outside link. Opening also prepares global state, including the title that the settings,
 * training and reset screens draw. The animation is one tick counter, which can be advanced a
 * frame at a time or by many frames at once; both ways must end on the same tick, and the
 * still-frame count must agree with them.
 */
#include "screens/start_control.hpp"

#include <array>

namespace dravelle {
namespace {

using Action = StartAction;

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
// Each y has to stay inside the matching band of kBands, which is kept separately; moving or
// reordering a button means changing both tables.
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

StartControl::StartControl(AppContext& context)
    : BandScreen(context, InputDelay::HalfSecond, kBands) {}

void StartControl::on_open() {
  context_.platform.display.keep_awake();
  context_.globals.title = "Dravelle";
  context_.globals.next_workout = context_.storage.read().next_workout();
}

void StartControl::on_update() {
  // Wraps at 4 * 8 = 32, so the counter stays within 0 to 31 and the division in on_draw gives
  // icon frames 0 to 3.
  icon_ticks_ = (icon_ticks_ + 1) % (kIconFrames * kTicksPerIconFrame);
}

std::uint64_t StartControl::still_frames() const {
  // The update of the frame that makes icon_ticks_ a multiple of kTicksPerIconFrame moves the
  // picture; the frames before it show the same.
  return static_cast<std::uint64_t>(kTicksPerIconFrame - 1 - icon_ticks_ % kTicksPerIconFrame);
}

void StartControl::on_updates(std::uint64_t frames) {
  constexpr auto kCycle = static_cast<std::uint64_t>(kIconFrames) * kTicksPerIconFrame;
  // Reducing `frames` before the addition keeps a huge count from overflowing the sum. From tick
  // 30, 100 frames leave 100 % 32 = 4, and 34 % 32 ends on tick 2, just as 100 single updates
  // would.
  icon_ticks_ =
      static_cast<int>((static_cast<std::uint64_t>(icon_ticks_) + frames % kCycle) % kCycle);
}

void StartControl::on_action(const Action& action) {
  switch (action) {
    case Action::Training:
      context_.runtime.change_room(Room::Training);
      break;
    case Action::CompanionApp:
      context_.platform.links.open(LinkRole::CompanionApp);
      break;
    case Action::Videos:
      context_.platform.links.open(LinkRole::ExerciseVideos);
      break;
    case Action::Record:
      context_.runtime.change_room(Room::Record);
      break;
    case Action::Settings:
      context_.runtime.change_room(Room::Setting);
      break;
    case Action::MoreApps:
      context_.platform.links.open(context_.platform.system.kind() == SystemKind::Ios
                                       ? LinkRole::MakerIos
                                       : LinkRole::MakerOther);
      break;
  }
}

void StartControl::on_draw(DrawList& draw) {
  draw.text(context_.globals.title, Font::Title, 320, 100);
  draw.sprite("spr_icon", icon_ticks_ / kTicksPerIconFrame, 320, 320);
  for (const Button& button : kButtons) draw.sprite(button.sprite, 0, 320, button.y);
}

}  // namespace dravelle
