// The four record pages: which training days each shows and where, their draw lists, and their
// taps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/records/save_files.hpp"

namespace dravelle::test {
namespace {

// Marks an empty page in the day table and an unrecognised page in page_shown(). It cannot be
// mistaken for a stored day, which counts from 0, or for a page, which counts from 1.
constexpr int kNone = -1;

/// Opens record page `page` from the start screen, paging on with Next.
void open_page(Harness& h, int page) {
  // Expects the start screen to be up. Each step waits out the input delay, because a page ignores
  // taps in its first frames.
  h.tap_after_delay(320, 710);  // Record
  // The point (510, 660) hits Next on every page that has one: between y 600 and 699 on page 1,
  // and between 645 and 699 right of x 370 on pages 2 and 3.
  for (int p = 1; p < page; ++p) h.tap_after_delay(510, 660);
}

/// Which record page is up, read from what it draws (0: no record page). Needs history_file(40).
int page_shown(Harness& h) {
  // All four pages run under the same screen name, so the name tells only whether a record page is
  // up; which one has to be read from its texts.
  if (h.screen() != "record_control") return 0;
  const Json draw = h.draw();
  if (draws_text(draw, "Total Number of Reps Done")) return 1;
  // The first row of pages 2, 3 and 4 holds days 34, 24 and 14.
  for (int page = 2; page <= 4; ++page) {
    // Ten days fill a page from page 2 on, so the newest day drops by ten per page. This works
    // only if the repetitions of that day appear nowhere else on the other pages.
    if (draws_text(draw, std::to_string(distinct_reps(34 - 10 * (page - 2))))) return page;
  }
  return kNone;
}

/// The history rows of the page on screen.
std::vector<Placed> history_rows(Harness& h, int page) {
  // Page 1 has five rows at y 480 to 600, the others ten at 360 to 630, all 30 apart. The ranges
  // must stay this tight: page 1 draws its day count at 360 and Next at 630, which would otherwise
  // be read as history.
  return page == 1 ? body_texts_between(h.draw(), 480, 600)
                   : body_texts_between(h.draw(), 360, 630);
}

// Returns the first live controller of that name, or null if there is none. The pointer serves to
// tell whether the very same object is still there later; the runtime owns it.
const Controller* live_named(Harness& h, std::string_view name) {
  for (const Controller* controller : h.app().runtime().live_controllers()) {
    if (controller->name() == name) return controller;
  }
  return nullptr;
}

// Page 1 takes the newest five days and each later page the next ten, 35 in all. With 40 days page
// 1 shows 39 to 35 and page 4 ends at day 5, leaving days 4 to 0 unseen; with 7 days page 2 gets
// just days 1 and 0.
TEST(RecordPages, EachPageShowsItsRunOfTheNewestDays) {
  struct Row {
    const char* name;
    int days;
    int page;
    int newest;  // index in the page's first row, or kNone for an empty page
    int oldest;  // index in the page's last filled row
  };
  const Row rows[] = {
      {"no days: page 1 empty", 0, 1, kNone, kNone},
      {"no days: page 2 empty", 0, 2, kNone, kNone},
      {"no days: page 3 empty", 0, 3, kNone, kNone},
      {"no days: page 4 empty", 0, 4, kNone, kNone},
      {"one day: first row of page 1", 1, 1, 0, 0},
      {"one day: page 2 empty", 1, 2, kNone, kNone},
      {"one day: page 4 empty", 1, 4, kNone, kNone},
      {"seven days: page 2 part filled", 7, 2, 1, 0},
      {"35 days: page 1", 35, 1, 34, 30},
      {"35 days: page 2", 35, 2, 29, 20},
      {"35 days: page 3", 35, 3, 19, 10},
      {"35 days: oldest day last on page 4", 35, 4, 9, 0},
      {"40 days: page 1", 40, 1, 39, 35},
      {"40 days: page 2", 40, 2, 34, 25},
      {"40 days: page 3", 40, 3, 24, 15},
      {"40 days: page 4 stops at day 5", 40, 4, 14, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h(history_file(row.days));
    open_page(h, row.page);
    ASSERT_EQ(h.screen(), "record_control");
    std::vector<Placed> expected;
    const double top = row.page == 1 ? 480 : 360;
    // The test for kNone is needed: on an empty page both ends are -1, so index >= oldest alone
    // would let the loop run once, for day -1.
    for (int index = row.newest; row.newest != kNone && index >= row.oldest; --index) {
      // For 35 days, page 2 starts with day 29 at y 360 and ends with day 20 at 360 + 30 * 9 =
      // 630.
      const double y = top + 30 * (row.newest - index);
      expected.push_back({distinct_date(index), 230, y});
      expected.push_back({std::to_string(distinct_reps(index)), 510, y});
    }
    EXPECT_EQ(history_rows(h, row.page), expected);
  }
}

// Builds a complete text command, since the lists are compared whole. Alignment and colour are
// fixed because all texts on these pages share them.
Json text(const char* what, const char* font, double x, double y) {
  return {{"text", what}, {"font", font},      {"x", x},
          {"y", y},       {"align", "center"}, {"color", "black"}};
}

Json sprite(const char* name, double x, double y) {
  return {{"sprite", name}, {"frame", 0}, {"x", x}, {"y", y}};
}

// Without completed days the history rows draw nothing, so these lists hold the fixed parts of
// each page: headings, page 1's totals, paging texts and the two buttons.
TEST(RecordPages, DrawLists) {
  // Reps are added set by set, so the total can be above 0 before any day is completed.
  const DateTime next = from_civil(CivilTime{2026, 1, 5, 9, 0, 0.0});
  // The next training day is stored as a day number. 5 January 2026 must come out on page 1 as
  // 5/1/2026, day before month.
  const std::string file = "[save1]\nTotal=1234\nNextworkout=" + std::to_string(next.days) + "\n";
  const Json paging_with_next = Json::array(
      {text("<<< Previous", "font_body", 230, 660), text("Next >>>", "font_body", 510, 660)});
  const Json paging_last = Json::array({text("<<< Previous", "font_body", 230, 660)});
  struct Row {
    const char* name;
    int page;
    Json expected;
  };
  const Row rows[] = {
      {"page 1", 1,
       Json::array(
           {text("Record", "font_title", 320, 230),
            text("Total Number of Reps Done", "font_body", 230, 330),
            text("1234", "font_body", 510, 330),
            text("Total Number of Training Days", "font_body", 230, 360),
            text("0", "font_body", 510, 360), text("Next Training Day", "font_body", 230, 390),
            text("5/1/2026", "font_body", 510, 390),
            text("Last 35 Training Days", "font_body", 230, 450),
            text("Reps Done", "font_body", 510, 450), text("Next >>>", "font_body", 510, 630),
            sprite("spr_fb", 320, 750), sprite("spr_continue", 320, 850)})},
  };
  std::vector<Row> all(std::begin(rows), std::end(rows));
  // Pages 2 to 4 differ only in their paging texts, so their lists are built here. Commands are
  // compared in drawing order, which puts the paging texts before the sprites.
  for (int page = 2; page <= 4; ++page) {
    Json list = Json::array({text("Record", "font_title", 320, 230),
                             text("Last 35 Training Days", "font_body", 230, 330),
                             text("Reps Done", "font_body", 510, 330)});
    for (const auto& command : page == 4 ? paging_last : paging_with_next) list.push_back(command);
    list.push_back(sprite("spr_fb", 320, 750));
    list.push_back(sprite("spr_continue", 320, 850));
    all.push_back({page == 4 ? "page 4: no Next" : page == 2 ? "page 2" : "page 3", page, list});
  }
  for (const Row& row : all) {
    SCOPED_TRACE(row.name);
    Harness h(file);
    open_page(h, row.page);
    EXPECT_EQ(h.draw(), row.expected);
  }
}

// With Day=6 the rows run from day 5 at y 480 to day 1 at y 600. Day 0 belongs to page 2, so its
// 12 must not show up here.
TEST(RecordPages, DateAndRepsOfARowStandAlone) {
  Harness h(
      "[save1]\nDay=6\n"
      "[Date]\n5=1/2/2026\n3=None\n1=2/2/2026\n0=3/2/2026\n"
      "[Dailytotal]\n5=0\n4=25\n3=7\n1=-3\n0=12\n");
  open_page(h, 1);
  const std::vector<Placed> expected = {
      {"1/2/2026", 230, 480},  // day 5: 0 reps draws no reps
      {"25", 510, 510},        // day 4: reps without a date
      {"7", 510, 540},         // day 3: a date of "None" is no date
                               // day 2: neither
      {"2/2/2026", 230, 600},  // day 1: reps below 0 are not drawn
  };
  EXPECT_EQ(history_rows(h, 1), expected);
}

// With Day=2 the five rows of page 1 stand for days 1, 0, -1, -2 and -3, and page 2 starts at day
// -4. The file has entries for -1 and -3 on page 1 and -5 on page 2, so a page that looked such
// keys up would draw them.
TEST(RecordPages, IndicesBelowZeroStayEmpty) {
  // A changed file may hold negative keys; no page shows them.
  const std::string file =
      "[save1]\nDay=2\n"
      "[Date]\n-5=5/5/2020\n-3=3/3/2020\n-1=1/1/2020\n0=1/1/2026\n1=2/1/2026\n"
      "[Dailytotal]\n-5=55\n-3=33\n-1=11\n0=20\n1=21\n";
  {
    Harness h(file);
    open_page(h, 1);
    const std::vector<Placed> expected = {
        {"2/1/2026", 230, 480}, {"21", 510, 480}, {"1/1/2026", 230, 510}, {"20", 510, 510}};
    EXPECT_EQ(history_rows(h, 1), expected);
  }
  for (int page = 2; page <= 4; ++page) {
    SCOPED_TRACE(page);
    Harness h(file);
    open_page(h, page);
    EXPECT_EQ(history_rows(h, page), std::vector<Placed>());
  }
}

TEST(RecordPages, HistoryIsReadAgainInEveryFrame) {
  Harness h(history_file(3));
  open_page(h, 1);
  // Three days, each with a date and a number of repetitions, give six texts.
  ASSERT_EQ(history_rows(h, 1).size(), 6u);

  // The file is replaced under the open page. Day 2 gets a date that is no date and is still drawn
  // as it stands; days 1 and 0 have lost theirs and keep only their repetitions.
  write_file(h.dir().save_path(),
             "[save1]\nDay=3\n[Date]\n2=changed\n[Dailytotal]\n2=9\n1=8\n0=7\n");
  h.frames(1);
  const std::vector<Placed> changed = {
      {"changed", 230, 480}, {"9", 510, 480}, {"8", 510, 510}, {"7", 510, 540}};
  EXPECT_EQ(history_rows(h, 1), changed);

  // A missing save file must leave the rows empty while the page goes on running.
  std::filesystem::remove(h.dir().save_path());
  h.frames(1);
  EXPECT_EQ(history_rows(h, 1), std::vector<Placed>());
  // The day count was loaded when the page was created and stays.
  EXPECT_EQ(body_texts_between(h.draw(), 360, 360),
            (std::vector<Placed>{{"Total Number of Training Days", 230, 360}, {"3", 510, 360}}));
}

TEST(RecordPages, OnlyPageOneLoadsTheTotals) {
  Harness h(history_file(40, 500));
  // The way to page 2 leads through page 1, which loads the 40 days and the total of 500 into the
  // globals.
  open_page(h, 2);
  // The new file ends at day 11, while page 2 still asks for days 34 to 25.
  write_file(h.dir().save_path(), history_file(12, 99));
  h.frames(1);
  // Page 2 keeps the day count page 1 loaded: its first row is still day 34, now absent.
  EXPECT_EQ(history_rows(h, 2), std::vector<Placed>());
  EXPECT_EQ(h.globals().days_followed, 40);
  EXPECT_EQ(h.globals().total, 500);

  h.tap_after_delay(230, 660);  // Previous: page 1 anew
  const Json draw = h.draw();
  EXPECT_EQ(body_texts_between(draw, 330, 360),
            (std::vector<Placed>{{"Total Number of Reps Done", 230, 330},
                                 {"99", 510, 330},
                                 {"Total Number of Training Days", 230, 360},
                                 {"12", 510, 360}}));
  // The reloaded count of 12 puts day 12 - 1 = 11 in the first row.
  EXPECT_EQ(history_rows(h, 1).front(), (Placed{distinct_date(11), 230, 480}));
}

// The edges of a band do not belong to it: on page 1, y 600 and 699 do nothing while 600.5 and
// 698.5 go on. Page 1's Next answers at any tested x; later pages split at x 370, which itself
// belongs to neither side. Page 4's Previous ends at y 675 instead of 699, and Continue lies
// between 800 and 900.
TEST(RecordPages, TapsAndTheirBounds) {
  struct Row {
    const char* name;
    int page;
    double x;
    double y;
    int after;  // the page up after the tap; 0 for the start screen
  };
  const Row rows[] = {
      {"1: next", 1, 510, 650, 2},
      {"1: next at the far left", 1, 5, 650, 2},
      {"1: next just inside 600", 1, 320, 600.5, 2},
      {"1: next just inside 699", 1, 635, 698.5, 2},
      {"1: y = 600", 1, 510, 600, 1},
      {"1: y = 699", 1, 510, 699, 1},
      {"1: between 699 and 700", 1, 510, 699.5, 1},
      {"1: y = 700", 1, 320, 700, 1},
      {"1: facebook keeps the page", 1, 320, 750, 1},
      {"1: y = 800", 1, 320, 800, 1},
      {"1: continue", 1, 320, 850, 0},
      {"1: continue at the far right", 1, 635, 899.5, 0},
      {"1: y = 900", 1, 320, 900, 1},
      {"1: on the rows", 1, 320, 500, 1},
      {"2: next", 2, 510, 660, 3},
      {"2: next just right of 370", 2, 370.5, 660, 3},
      {"2: previous", 2, 230, 660, 1},
      {"2: previous just left of 370", 2, 369.5, 698.5, 1},
      {"2: x = 370", 2, 370, 660, 2},
      {"2: y = 645 right", 2, 510, 645, 2},
      {"2: y = 645 left", 2, 230, 645, 2},
      {"2: y = 699 right", 2, 510, 699, 2},
      {"2: y = 699 left", 2, 230, 699, 2},
      {"2: page 1's band above 645", 2, 510, 630, 2},
      {"2: y = 700", 2, 320, 700, 2},
      {"2: facebook", 2, 320, 750, 2},
      {"2: y = 800", 2, 320, 800, 2},
      {"2: continue", 2, 320, 850, 0},
      {"2: y = 900", 2, 320, 900, 2},
      {"3: next", 3, 510, 660, 4},
      {"3: previous", 3, 230, 660, 2},
      {"3: x = 370", 3, 370, 660, 3},
      {"3: y = 645", 3, 510, 645, 3},
      {"3: y = 699", 3, 230, 699, 3},
      {"3: continue", 3, 320, 850, 0},
      {"4: previous", 4, 230, 660, 3},
      {"4: previous just inside 675", 4, 230, 674.5, 3},
      {"4: y = 675", 4, 230, 675, 4},
      {"4: y = 680, below the short band", 4, 230, 680, 4},
      {"4: y = 645", 4, 230, 645, 4},
      {"4: x = 370", 4, 370, 660, 4},
      {"4: no next on the right", 4, 510, 660, 4},
      {"4: facebook", 4, 320, 750, 4},
      {"4: y = 800", 4, 320, 800, 4},
      {"4: continue", 4, 320, 850, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h(history_file(40));
    open_page(h, row.page);
    // Many rows expect the page to stay, so the starting page is checked first; otherwise such a
    // row could pass without having tested its page.
    ASSERT_EQ(page_shown(h), row.page);
    (void)h.events();
    h.tap_after_delay(row.x, row.y);
    EXPECT_EQ(page_shown(h), row.after);
    EXPECT_EQ(room_name(h.app().runtime().room()), row.after == 0 ? "rm_start" : "rm_record");
    // A tap makes one sound whether or not it hits a band. The events from opening the page were
    // taken before the tap, so they are not counted here.
    EXPECT_EQ(events_with(h.events(), "sound").size(), 1u);
  }
}

TEST(RecordPages, EachPageIgnoresTapsForItsFirstFifteenFrames) {
  Harness h(history_file(40));
  h.tap_after_delay(320, 710);  // Record: page 1 comes up in this frame
  (void)h.events();
  // The frame that brought the page up is the first of the fifteen and these fourteen taps fill
  // the rest, one frame each. The tap after the loop is the first to count.
  for (int frame = 1; frame < 15; ++frame) {
    SCOPED_TRACE("page 1, frame " + std::to_string(frame));
    h.tap(510, 650);
    EXPECT_EQ(page_shown(h), 1);
    EXPECT_EQ(events_with(h.events(), "sound").size(), 1u);
  }
  h.tap(510, 650);
  ASSERT_EQ(page_shown(h), 2);

  // Page 2 has a delay of its own, so the Next tap cannot go on to page 3 or back.
  for (int frame = 1; frame < 15; ++frame) {
    SCOPED_TRACE("page 2, frame " + std::to_string(frame));
    // Odd frames tap Previous and even ones Next, so neither direction can slip through early.
    h.tap(frame % 2 == 0 ? 510 : 230, 660);
    EXPECT_EQ(page_shown(h), 2);
  }
  h.tap(230, 660);
  EXPECT_EQ(page_shown(h), 1);
}

// The height of 660 works all the way: it lies inside page 1's taller Next band and also inside
// page 4's shorter Previous band, 645 to 675.
TEST(RecordPages, PagingRoundTrip) {
  Harness h(history_file(40));
  open_page(h, 1);
  std::vector<int> seen{page_shown(h)};
  for (int step = 0; step < 3; ++step) {
    h.tap_after_delay(510, 660);
    seen.push_back(page_shown(h));
  }
  for (int step = 0; step < 3; ++step) {
    h.tap_after_delay(230, 660);
    seen.push_back(page_shown(h));
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 3, 2, 1}));
}

// Counts every live controller of that name, where live_named() would stop at the first.
int live_count(Harness& h, std::string_view name) {
  int count = 0;
  for (const std::string& live : h.controllers()) count += live == name ? 1 : 0;
  return count;
}

TEST(RecordPages, ContinueEndsTheScreensAndNothingElse) {
  Harness h(history_file(40));
  open_page(h, 3);
  h.tap_after_delay(320, 750);  // Facebook: not logged in, the post waits for a login
  ASSERT_EQ(live_count(h, "facebook_post"), 1);
  const Controller* adverts = live_named(h, "oControl");
  const Controller* post = live_named(h, "facebook_post");
  // Without this check a missing controller would pass below, as null before and null after
  // compare equal.
  ASSERT_NE(adverts, nullptr);
  // A plain tap is enough, because the wait before the Facebook tap has already used up page 3's
  // input delay.
  h.tap(320, 850);
  // The list must hold the start screen alone, so no record page may be left running behind it.
  EXPECT_EQ(h.screens(), std::vector<std::string>{"start_control"});
  EXPECT_EQ(live_named(h, "oControl"), adverts) << "the advertising controller lives on";
  EXPECT_EQ(live_named(h, "facebook_post"), post) << "the wall post under way lives on";
}

TEST(RecordPages, EachFacebookTapPostsTheRecordBesideThePage) {
  Harness h(history_file(40, 4321));
  // Opening page 2 passes through page 1, which loads the totals that the posts quote below.
  open_page(h, 2);
  // Not logged in: both posts wait for the login, so both are seen live.
  h.tap_after_delay(320, 750);
  h.tap(320, 750);
  EXPECT_EQ(page_shown(h), 2);
  EXPECT_EQ(live_count(h, "facebook_post"), 2);
  // The login is granted only after both taps, so the two posts are shown to wait independently
  // and then both go out in the frames that follow.
  h.platform().set_social_status(SocialState::Authorised);
  h.frames(31);
  const auto posts = events_with(h.events(), "graph");
  // One post per tap: the second tap neither replaces the waiting post nor is swallowed by it.
  ASSERT_EQ(posts.size(), 2u);
  for (const auto& post : posts) {
    // The record variant: no level sentence, the totals that page 1 loaded.
    EXPECT_EQ(post["graph"]["fields"]["message"],
              "I have done a total of 4321 reps of butt workout in 40 training days.");
  }
  EXPECT_EQ(page_shown(h), 2);
}

}  // namespace
}  // namespace dravelle::test
