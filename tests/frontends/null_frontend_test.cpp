// The null front end: the template a new front end starts from runs the whole app through the
// shell, with the house adverts, the overlays and the frame loop the real front ends get.
#include <gtest/gtest.h>

#include "frontends/null/null_frontend.hpp"
#include "frontends/state_json/state_json.hpp"
#include "tests/support/harness.hpp"

namespace dravelle::null {
namespace {

using test::events_with;

constexpr Tap kClose{588, 56};      // the interstitial's close button
constexpr Tap kTraining{320, 500};  // the start screen's Training band

TEST(NullFrontEnd, RunsTheAppThroughTheShell) {
  struct Row {
    const char* name;
    std::vector<ScriptedTap> taps;
    Room room;
    bool covered;  // the interstitial still over the app at the end
  };
  const Row rows[] = {
      // The house interstitial is ready at the first frame and takes every tap until closed.
      {"nothing tapped: the interstitial stays over the start screen", {}, Room::Start, true},
      {"a tap under the interstitial never reaches the app", {{20, kTraining}}, Room::Start, true},
      {"closed, then Training", {{5, kClose}, {20, kTraining}}, Room::Training, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir dir;
    NullFrontEnd front_end(dir.path());
    front_end.run(row.taps, 30);
    EXPECT_EQ(front_end.shell.app().runtime().frame(), 30u);
    EXPECT_EQ(front_end.shell.app().runtime().room(), row.room);
    EXPECT_EQ(front_end.shell.overlays().covers_app(), row.covered);
    // Painted only when the picture changed: the still start screen is not painted 30 times.
    EXPECT_EQ(front_end.painter.frames(), front_end.presented);
    EXPECT_GT(front_end.presented, 0u);
    EXPECT_LT(front_end.presented, 30u);
    EXPECT_GT(front_end.painter.commands(), 0u);
    EXPECT_EQ(front_end.shell.recorder(), nullptr);
  }
}

TEST(NullFrontEnd, RecordsWhatTheStateReportsWhenAskedTo) {
  test::TempDir dir;
  NullFrontEnd front_end(dir.path(), frontend::Recording::On);
  front_end.run({{5, kClose}, {20, kTraining}}, 30);
  ASSERT_NE(front_end.shell.recorder(), nullptr);
  const auto events = events_json(front_end.shell.recorder()->take_events());
  EXPECT_EQ(events_with(events, "keep_awake").size(), 1u);
  EXPECT_EQ(events_with(events, "ads").size(), 4u);  // init, banner, load, show
  // Both taps click: the close button through the overlays, Training through the start screen.
  EXPECT_EQ(events_with(events, "sound"),
            (std::vector<test::Json>{test::Json({{"sound", "snd_click"}}),
                                     test::Json({{"sound", "snd_click"}})}));
  EXPECT_EQ(front_end.shell.app().runtime().room(), Room::Training);
}

}  // namespace
}  // namespace dravelle::null
