/*
 * Draws a four-page training history and turns taps into paging, sharing or leaving. The page
 * number picks both the band table and the slice of days, and paging replaces the controller with
 * a new one for the page beside it. Page 1 copies the totals and the day count from the save file
 * into the shared globals as it opens. The other pages count back from that stored day count,
 * while the rows themselves are read from the save file at each draw.
 */
#include "screens/record_control.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace dravelle {
namespace {

using Action = RecordAction;

constexpr double kPagingSplit = 370;  // Previous lies left of it, Next right; x = 370 is neither
constexpr Span kLeftHalf{-std::numeric_limits<double>::infinity(), kPagingSplit};
constexpr Span kRightHalf{kPagingSplit, std::numeric_limits<double>::infinity()};

constexpr std::array<Band<Action>, 3> kFirstPageBands{{
    {open_span(800, 900), kAnyX, Action::Continue},
    {open_span(700, 800), kAnyX, Action::Facebook},
    {open_span(600, 699), kAnyX, Action::Next},
}};

constexpr std::array<Band<Action>, 4> kMiddlePageBands{{
    {open_span(800, 900), kAnyX, Action::Continue},
    {open_span(700, 800), kAnyX, Action::Facebook},
    {open_span(645, 699), kRightHalf, Action::Next},
    {open_span(645, 699), kLeftHalf, Action::Previous},
}};

// The last page's Previous band is shorter than the others'.
constexpr std::array<Band<Action>, 3> kLastPageBands{{
    {open_span(800, 900), kAnyX, Action::Continue},
    {open_span(700, 800), kAnyX, Action::Facebook},
    {open_span(645, 675), kLeftHalf, Action::Previous},
}};

constexpr int kFirstPage = 1;
constexpr int kLastPage = 4;

/// Which training days a page shows: `rows` rows, the first `skipped` days after the newest.
struct HistoryRows {
  int skipped;
  int rows;
  double first_y;
};
// Indexed by page - 1, so it needs an entry for each page up to kLastPage. Each `skipped` is the
// sum of the rows before it (0, 5, 5 + 10 = 15, 15 + 10 = 25), so the pages join without gap or
// overlap and cover 35 days.
constexpr std::array<HistoryRows, 4> kHistory{{
    {0, 5, 480},
    {5, 10, 360},
    {15, 10, 360},
    {25, 10, 360},
}};
constexpr double kRowStep = 30;
constexpr double kDateX = 230;
constexpr double kRepsX = 510;

std::span<const Band<Action>> bands_of(int page) {
  if (page == kFirstPage) return kFirstPageBands;
  if (page == kLastPage) return kLastPageBands;
  return kMiddlePageBands;
}

}  // namespace

// The base class is built before page_ is set, so the clamp is applied to the argument twice
// rather than read back from the member.
RecordControl::RecordControl(AppContext& context, int page)
    : BandScreen(context, InputDelay::HalfSecond,
                 bands_of(std::clamp(page, kFirstPage, kLastPage))),
      page_(std::clamp(page, kFirstPage, kLastPage)) {}

void RecordControl::on_open() {
  if (page_ == kFirstPage) {
    const SaveView file = context_.storage.read();
    context_.globals.total = file.total();
    context_.globals.days_followed = file.day();
  }
}

void RecordControl::on_action(const Action& action) {
  switch (action) {
    case Action::Continue:
      // Leaving the room ends its screens, this page among them, and nothing else: a wall
      // post still under way and the adverts live on.
      context_.runtime.change_room(Room::Start);
      break;
    case Action::Facebook:
      hand_over(HandOver::RecordPost);
      break;
    case Action::Next:
      // No bounds check is needed here: the last page's table has no Next band and the first
      // page's has no Previous, so the page stays within 1 to 4.
      hand_over_and_end(HandOver::RecordPage, page_ + 1);
      break;
    case Action::Previous:
      hand_over_and_end(HandOver::RecordPage, page_ - 1);
      break;
  }
}

void RecordControl::on_draw(DrawList& draw) {
  const GlobalState& globals = context_.globals;
  draw.text("Record", Font::Title, 320, 230);
  if (page_ == kFirstPage) {
    draw.text("Total Number of Reps Done", Font::Body, 230, 330);
    draw.text(std::to_string(globals.total), Font::Body, 510, 330);
    draw.text("Total Number of Training Days", Font::Body, 230, 360);
    draw.text(std::to_string(globals.days_followed), Font::Body, 510, 360);
    draw.text("Next Training Day", Font::Body, 230, 390);
    draw.text(date_text(globals.next_workout), Font::Body, 510, 390);
    draw.text("Last 35 Training Days", Font::Body, 230, 450);
    draw.text("Reps Done", Font::Body, 510, 450);
    draw_history(draw);
    draw.text("Next >>>", Font::Body, 510, 630);
  } else {
    draw.text("Last 35 Training Days", Font::Body, 230, 330);
    draw.text("Reps Done", Font::Body, 510, 330);
    draw_history(draw);
    draw.text("<<< Previous", Font::Body, 230, 660);
    if (page_ != kLastPage) draw.text("Next >>>", Font::Body, 510, 660);
  }
  draw.sprite("spr_fb", 0, 320, 750);
  draw.sprite("spr_continue", 0, 320, 850);
}

void RecordControl::draw_history(DrawList& draw) const {
  const HistoryRows& rows = kHistory[static_cast<std::size_t>(page_ - 1)];
  // Day indexes start at 0, hence the - 1. With 12 days followed, page 2 starts at 12 - 1 - 5 = 6
  // and draws days 6 down to 0, then stops; with no days it starts below 0 and draws nothing.
  const int newest = context_.globals.days_followed - 1 - rows.skipped;
  const SaveView file = context_.storage.read();
  for (int r = 0; r < rows.rows; ++r) {
    const int index = newest - r;
    if (index < 0) break;  // days before the first have no entry
    const double y = rows.first_y + kRowStep * r;
    const std::string date = file.date(index);
    // Date and reps are tested separately, so an entry lacking one still shows the other, and an
    // empty entry leaves its row blank instead of moving later rows up.
    if (date != kNoDate) draw.text(date, Font::Body, kDateX, y);
    const int reps = file.daily_total(index);
    if (reps > 0) draw.text(std::to_string(reps), Font::Body, kRepsX, y);
  }
}

std::string RecordControl::title() const {
  return "Record, page " + std::to_string(page_) + " of " + std::to_string(kLastPage);
}

}  // namespace dravelle
