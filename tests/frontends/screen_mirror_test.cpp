// The mirror of every screen that a screen reader or a keyboard is offered: every band is a
// button named by what is drawn in it, every other text is there as text, in reading order; and
// pressing a mirror button is a tap that fires its band.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "frontends/shared/screen_mirror.hpp"
#include "frontends/shared/sprite_labels.hpp"
#include "tests/support/fake_metrics.hpp"
#include "tests/support/harness.hpp"
#include "tools/kit/screen_routes.hpp"
#include "tools/robustness/screen_walk.hpp"

namespace dravelle::frontend {
namespace {

// What walk_to hands back: the running app and the mirror taken of it at the end of the route. The
// mirror is a snapshot, so frames run or taps made on the harness afterwards do not change it.
struct Walked {
  std::unique_ptr<test::Harness> harness;
  ScreenMirror mirror;
};

// Starts a fresh app from the route's save, or with none when the route names none, plays the
// route's steps through the simulator and mirrors the screen it ends on. Each call builds its own
// harness, so no test inherits state from an earlier walk.
Walked walk_to(const kit::ScreenRoute& route) {
  Walked w;
  // The view passed to the harness below points into this string, so it has to stay alive while
  // the harness is being built.
  const std::optional<std::string> save =
      route.save ? std::optional<std::string>(kit::save_text(*route.save)) : std::nullopt;
  w.harness =
      std::make_unique<test::Harness>(save ? std::optional<std::string_view>(*save) : std::nullopt);
  // Set before the route is walked, so that whatever its steps read from the clock is 09:00 on 2
  // March 2026.
  w.harness->platform().set_clock(from_civil(CivilTime{2026, 3, 2, 9, 0, 0}));
  walk_route(w.harness->sim(), route);
  // The mirror is built from last_draw(), so frames must run after the last step for its screen to
  // be the one drawn.
  w.harness->frames(20);
  static FakeMetrics metrics;
  Overlays overlays(metrics, nullptr);
  w.mirror = mirror_screen(w.harness->app().runtime(), w.harness->app().runtime().last_draw(),
                           overlays, DrawList{}, metrics);
  return w;
}

// Keeps the mirror's order and any duplicates, since callers compare whole lists and count
// repeats. A role that no item has gives an empty list.
std::vector<std::string> names_of(const ScreenMirror& mirror, MirrorRole role) {
  std::vector<std::string> names;
  for (const MirrorItem& item : mirror.items) {
    if (item.role == role) names.push_back(item.text);
  }
  return names;
}

// Rows from what the user sees on each screen, top to bottom.
TEST(ScreenMirror, EveryScreenOffersItsButtonsByTheirLabelsInReadingOrder) {
  struct Row {
    const char* route;
    // The title drawn on the canvas, not the mirror's own name for the screen: the start route
    // draws "Dravelle" here, while its mirror.title is "Start".
    const char* title;
    std::vector<std::string> buttons;
  } const rows[] = {
      {"start",
       "Dravelle",
       {"Training", "Companion App", "Exercise Videos", "Record", "Settings", "More Apps"}},
      {"training", "Dravelle", {"Start Today", "Main Menu"}},
      {"set_1", "Please Complete", {"Tutorial", "Done"}},
      {"rest", "Now Rest For", {"Continue"}},
      {"tutorial_2", "Hip Extensions", {"Done"}},
      {"feedback", "Dravelle", {"Too Hard", "Just Right", "Too Easy"}},
      {"level_done", "Dravelle", {"Get the Full Version", "Share on Facebook", "Continue"}},
      {"record_1", "Record", {"Next >>>", "Share on Facebook", "Continue"}},
      {"record_2", "Record", {"<<< Previous", "Next >>>", "Share on Facebook", "Continue"}},
      {"record_4", "Record", {"<<< Previous", "Share on Facebook", "Continue"}},
      {"settings",
       "Dravelle",
       {"Easy", "Normal", "Hard", "1", "2", "3", "4", "5", "6", "7", "8", "Reset Everything",
        "Main Menu"}},
      {"reset", "Dravelle", {"Reset Everything", "Main Menu"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.route);
    const kit::ScreenRoute* route = kit::find_route(row.route);
    ASSERT_NE(route, nullptr);
    const Walked w = walk_to(*route);
    EXPECT_EQ(names_of(w.mirror, MirrorRole::Button), row.buttons);
    EXPECT_EQ(names_of(w.mirror, MirrorRole::Title), std::vector<std::string>{row.title});
    // The list above can match while a band was left without a button; the band count catches
    // that.
    EXPECT_EQ(w.mirror.bands, row.buttons.size()) << "every band is offered";
  }
}

TEST(ScreenMirror, EveryRouteNamesEveryBandAndKeepsEveryOtherText) {
  for (const kit::ScreenRoute& route : kit::screen_routes()) {
    SCOPED_TRACE(std::string(route.name));
    const Walked w = walk_to(route);
    EXPECT_EQ(names_of(w.mirror, MirrorRole::Button).size(), w.mirror.bands);
    // Texts of every role go in, so a drawn text counts as kept whether it became a button's
    // label, a title or plain text.
    std::set<std::string> offered;
    for (const MirrorItem& item : w.mirror.items) {
      EXPECT_FALSE(item.text.empty());
      offered.insert(item.text);
    }
    for (const DrawCommand& command : w.harness->app().runtime().last_draw().commands()) {
      if (const auto* text = std::get_if<TextCommand>(&command)) {
        std::string flat = text->text;
        // Each pass searches from the start again and ends because the replacement holds no line
        // break. "a\r\n b" becomes "a", two spaces, "b", and the next loop brings that down to "a
        // b".
        for (std::size_t at; (at = flat.find("\r\n")) != std::string::npos;) {
          flat.replace(at, 2, " ");
        }
        // Lines joined by one space, each space run kept to one.
        std::string squeezed;
        // A space is skipped at the very start or after another space, so only a single trailing
        // one can remain for the loop below to drop. A text of nothing but spaces ends up empty
        // and fails the test, since no item may be empty.
        for (const char c : flat) {
          if (c == ' ' && (squeezed.empty() || squeezed.back() == ' ')) continue;
          squeezed += c;
        }
        while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
        EXPECT_TRUE(offered.count(squeezed)) << squeezed;
      }
    }
    // Compares neighbours only, which is enough to order the whole list. Equal tops pass, so items
    // side by side are allowed and their left-to-right order is not checked here.
    for (std::size_t i = 1; i < w.mirror.items.size(); ++i) {
      EXPECT_LE(w.mirror.items[i - 1].top, w.mirror.items[i].top) << "reading order";
    }
  }
}

// Each screen is named for a screen reader, as the canvas never says: one name a screen, the
// set's with its number and exercise, whose count reads with it; the overview's pictograms are
// named by their exercises.
TEST(ScreenMirror, EveryScreenHasANameOfItsOwn) {
  struct Row {
    const char* route;
    const char* title;
    // An empty list means the screen has no Count item; the rest screen's {""} means it has one,
    // with no word to go with it.
    std::vector<std::string> counted;  // the counts' words, in reading order
  } const rows[] = {
      {"start", "Start", {}},
      {"training", "Training overview", {}},
      {"set_1", "Set 1 of 3: squats", {"squats"}},
      {"set_2", "Set 2 of 3: hip extensions", {"hip extensions"}},
      {"set_3", "Set 3 of 3: lunges", {"lunges"}},
      {"tutorial_1", "How to do squats", {}},
      {"tutorial_2", "How to do hip extensions", {}},
      {"tutorial_3", "How to do lunges", {}},
      {"rest", "Rest", {""}},
      {"feedback", "How was today's workout?", {}},
      {"day_done", "Today's training is done", {}},
      {"level_done", "Level done", {}},
      {"program_done", "Programme done", {}},
      {"record_1", "Record, page 1 of 4", {}},
      {"record_2", "Record, page 2 of 4", {}},
      {"record_3", "Record, page 3 of 4", {}},
      {"record_4", "Record, page 4 of 4", {}},
      {"settings", "Settings", {}},
      {"reset", "Reset everything?", {}},
  };
  // A set drops repeats, so two routes sharing a title would leave fewer than the table's 19
  // entries.
  std::set<std::string> titles;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.route);
    const kit::ScreenRoute* route = nullptr;
    for (const kit::ScreenRoute& r : kit::screen_routes()) {
      if (r.name == row.route) route = &r;
    }
    ASSERT_NE(route, nullptr);
    const Walked w = walk_to(*route);
    EXPECT_EQ(w.mirror.title, row.title);
    titles.insert(w.mirror.title);
    std::vector<std::string> counted;
    for (const MirrorItem& item : w.mirror.items) {
      if (item.role == MirrorRole::Count) counted.push_back(item.counted);
    }
    EXPECT_EQ(counted, row.counted);
  }
  EXPECT_EQ(titles.size(), std::size(rows)) << "no two screens share a name";

  // The table above has already asserted that a training route exists, so this loop cannot pass by
  // finding nothing.
  for (const kit::ScreenRoute& route : kit::screen_routes()) {
    if (route.name != std::string_view("training")) continue;
    const std::vector<std::string> texts = names_of(walk_to(route).mirror, MirrorRole::Text);
    for (const char* exercise : {"Squats", "Hip extensions", "Lunges"}) {
      // Exactly one: zero would mean an unnamed pictogram, two an exercise read out twice.
      EXPECT_EQ(std::count(texts.begin(), texts.end(), exercise), 1) << exercise;
    }
  }
}

TEST(ScreenMirror, TheChosenDifficultyAndLevelArePressed) {
  const Walked w = walk_to(*kit::find_route("settings_level_8_hard"));
  std::vector<std::string> pressed;
  for (const MirrorItem& item : w.mirror.items) {
    // Items with no pressed state at all count as not pressed, so ordinary buttons such as "Main
    // Menu" stay out of the list.
    if (item.pressed.value_or(false)) pressed.push_back(item.text);
  }
  EXPECT_EQ(pressed, (std::vector<std::string>{"Hard", "8"}));
}

TEST(ScreenMirror, PressingAMirrorButtonFiresItsBandAndAHandOverIsANewScreen) {
  Walked w = walk_to(*kit::find_route("record_1"));
  const std::uint64_t first = w.mirror.screen;
  const auto next = std::find_if(w.mirror.items.begin(), w.mirror.items.end(),
                                 [](const MirrorItem& item) { return item.text == "Next >>>"; });
  ASSERT_NE(next, w.mirror.items.end());
  // The tap goes to the point the mirror item itself offers, so a point outside the band would
  // leave the app on page 1 and fail the checks below.
  w.harness->tap(next->tap.x, next->tap.y);
  w.harness->frames(20);
  static FakeMetrics metrics;
  Overlays overlays(metrics, nullptr);
  const ScreenMirror after =
      mirror_screen(w.harness->app().runtime(), w.harness->app().runtime().last_draw(), overlays,
                    DrawList{}, metrics);
  EXPECT_NE(after.screen, first) << "record page 2 is another screen of the same kind";
  // Page 1 has no such button, so finding it first shows that the tap turned the page.
  EXPECT_EQ(names_of(after, MirrorRole::Button).front(), "<<< Previous");
}

}  // namespace
}  // namespace dravelle::frontend
