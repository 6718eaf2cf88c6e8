#include "screens/feedback_control.hpp"

#include <array>

#include "core/progression.hpp"
#include "core/reminder_messages.hpp"
#include "screen_base/save_close.hpp"

namespace dravelle {
namespace {

// Lower bounds belong to the bands, upper bounds do not; but a tap at y 600 never rates.
constexpr Span from_to(double low, double high) {
  return Span{low, high, Edge::Closed, Edge::Open};
}

constexpr std::array<Band<Rating>, 3> kBands{{
    {open_span(600, 700), kAnyX, Rating::TooHard},
    {from_to(700, 800), kAnyX, Rating::JustRight},
    {from_to(800, 900), kAnyX, Rating::TooEasy},
}};

constexpr const char* kExplanation =
    "Just like a real personal trainer,\r\n"
    "the app adjusts the exercise regimen based on \r\n"
    "how taxing you think the workout was, \r\n"
    "which you just completed";

}  // namespace

FeedbackControl::FeedbackControl(AppContext& context)
    : BandScreen(context, InputDelay::HalfSecond, kBands) {}

void FeedbackControl::on_open() {
  GlobalState& globals = context_.globals;
  const DateTime now = context_.platform.clock.now();
  // The day goes in at the next free index when it is saved, which another copy of the app
  // may have moved on meanwhile; the screens show the count as read now.
  globals.days_followed = context_.storage.read().day();
  globals.next_workout = now.plus_days(1);
  save_or_report(context_, RecordDay{date_text(now), globals.daily_total, globals.next_workout},
                 "the day's record");

  const auto messages = reminder_messages();
  const int pick = context_.platform.random.choose(static_cast<int>(messages.size()));
  context_.platform.notifications.schedule(now.plus_days(2), kReminderTitle,
                                           messages[static_cast<std::size_t>(pick)], kReminderData);
}

// Only a rating ends the screen: a tap below the buttons leaves it up, with nothing stored.
void FeedbackControl::on_action(const Rating& rating) {
  const auto outcome = next_after(context_.globals.progress, rating);
  if (!outcome) {
    // A code that only a changed file holds has no next code: keep it and close the day
    // plainly, so that the user is never left on this screen.
    hand_over_and_end(HandOver::DayDone);
    return;
  }
  save_or_report(context_, SetProgress{outcome->next}, "the rating");
  switch (outcome->screen) {
    case DayEnd::DayDone:
      hand_over(HandOver::DayDone);
      break;
    case DayEnd::LevelDone:
      hand_over(HandOver::LevelDone);
      break;
    case DayEnd::ProgramDone:
      hand_over(HandOver::ProgramDone);
      break;
  }
  end();
}

void FeedbackControl::on_draw(DrawList& draw) {
  draw.text(context_.globals.title, Font::Title, 320, 230);
  draw.text(kExplanation, Font::Body, 320, 330);
  draw.sprite("spr_too_hard", 0, 320, 650);
  draw.sprite("spr_just_right", 0, 320, 750);
  draw.sprite("spr_too_easy", 0, 320, 850);
}

}  // namespace dravelle
