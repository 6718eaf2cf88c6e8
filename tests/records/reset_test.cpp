// The reset confirmation: its delay, its two ways out, and what every screen shows after a reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/records/save_files.hpp"

namespace dravelle::test {
namespace {

// Each value differs from the default, so a test can tell a file that was read from one that is
// gone. Nextworkout also differs from kNoon, which shows where the date on the start screen came
// from.
const std::string kFullSave =
    "[save1]\nProgress=523\nTotal=777\nDay=3\nFirsttime=0\nNextworkout=47000.5\n"
    "[Date]\n0=1/3/2026\n1=3/3/2026\n2=5/3/2026\n[Dailytotal]\n0=40\n1=41\n2=42\n";

const DateTime kNoon = from_civil(CivilTime{2026, 3, 14, 12, 0, 0.0});

/// Settings, then Reset Everything: the confirmation is up, its delay not yet run out.
void open_confirmation(Harness& h) {
  // The clock is fixed first because a reset makes the next workout fall on the current time,
  // which the tests then compare with this date.
  h.platform().set_clock(kNoon);
  h.tap_after_delay(320, 780);  // Settings
  // A plain tap is enough, as the settings screen has no delay. The confirmation that opens starts
  // its own delay, which the callers have to wait out.
  h.tap(320, 750);              // Reset Everything
  // A failed ASSERT leaves this helper only, so the calling test carries on and reports its own
  // failures as well.
  ASSERT_EQ(h.screen(), "reset_control");
}

// Gives the first live controller of that name, or null when there is none. Callers keep the
// pointer across a restart purely to compare identity; it must not be dereferenced after that,
// since its controller may be gone.
const Controller* live_named(Harness& h, std::string_view name) {
  for (const Controller* controller : h.app().runtime().live_controllers()) {
    if (controller->name() == name) return controller;
  }
  return nullptr;
}

TEST(Reset, DrawList) {
  Harness h(kFullSave);
  open_confirmation(h);
  // The arrays are compared element by element, so the order of drawing is part of the expectation
  // as well as the content.
  EXPECT_EQ(h.draw(), Json::parse(R"([
    {"text":"Dravelle","font":"font_title","x":320,"y":230,"align":"center","color":"black"},
    {"sprite":"spr_main_menu","frame":0,"x":320,"y":850},
    {"sprite":"spr_reset_everthing","frame":0,"x":320,"y":750},
    {"text":"Are You Sure \r\nYou Want To Reset Everything?","font":"font_heading","x":320,
     "y":380,"align":"center","color":"black"}
  ])"));
}

TEST(Reset, ResetEverythingDeletesTheFileAndRestarts) {
  Harness h(kFullSave);
  open_confirmation(h);
  const Controller* adverts = live_named(h, "oControl");
  h.tap_after_delay(320, 750);
  EXPECT_FALSE(std::filesystem::exists(h.dir().save_path()));
  EXPECT_EQ(h.screen(), "start_control");
  EXPECT_EQ(room_name(h.app().runtime().room()), "rm_start");
  EXPECT_NE(live_named(h, "oControl"), adverts) << "a restart, not a room change";
  // Times are counted in days, so 1/86400 allows one second for the frames that pass between the
  // restart and this check.
  EXPECT_NEAR(h.globals().next_workout.days, h.platform().now().days, 1.0 / 86'400);
}

TEST(Reset, MainMenuRestartsAndTouchesNothing) {
  Harness h(kFullSave);
  open_confirmation(h);
  const Controller* adverts = live_named(h, "oControl");
  h.tap_after_delay(320, 850);
  // The bytes are compared whole, so even a rewrite with the same values in another layout would
  // fail.
  EXPECT_EQ(read_file(h.dir().save_path()), kFullSave);
  EXPECT_EQ(h.screen(), "start_control");
  EXPECT_NE(live_named(h, "oControl"), adverts) << "a restart, not a room change";
  // The restart clears the globals, so this value can be back only because the untouched file was
  // read again.
  EXPECT_DOUBLE_EQ(h.globals().next_workout.days, 47000.5);
}

TEST(Reset, WithNoFileTheResetStillRestarts) {
  Harness h;
  open_confirmation(h);
  h.tap_after_delay(320, 750);
  EXPECT_EQ(h.screen(), "start_control");
  EXPECT_FALSE(std::filesystem::exists(h.dir().save_path()));
}

TEST(Reset, AFailedDeleteIsLoggedAndTheAppStillRestarts) {
  enum class Before { SavedProgress, NoFile, AFolderInTheFilesPlace };
  struct Row {
    const char* name;
    Before before;
    std::size_t log_lines;
  };
  const Row rows[] = {
      {"the file is deleted", Before::SavedProgress, 0},
      {"there is no file to delete", Before::NoFile, 0},
      {"the delete fails", Before::AFolderInTheFilesPlace, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Only the first row starts with a save. The folder row starts without one, so that the launch
    // and the settings screen run normally and the folder is put in place just before the delete.
    Harness h(row.before == Before::SavedProgress ? std::optional<std::string_view>(kFullSave)
                                                  : std::nullopt);
    open_confirmation(h);
    if (row.before == Before::AFolderInTheFilesPlace) {
      // A folder that is not empty cannot be unlinked: the delete fails for a real reason.
      std::filesystem::create_directory(h.dir().save_path());
      write_file(h.dir().save_path() / "kept.txt", "x");
    }
    (void)h.events();
    h.tap_after_delay(320, 750);
    EXPECT_EQ(h.screen(), "start_control");
    const auto logs = events_with(h.events(), "log");
    // A missing file counts as already deleted and logs nothing; only a delete that really fails
    // gives a line.
    EXPECT_EQ(logs.size(), row.log_lines) << ::testing::PrintToString(logs);
    if (row.log_lines == 1) {
      EXPECT_EQ(logs[0]["log"], "savedata.ini: could not delete the saved progress");
    }
  }
}

TEST(Reset, TapsInTheFirstFifteenFramesOnlyClick) {
  Harness h(kFullSave);
  open_confirmation(h);
  (void)h.events();
  // Each pass is one frame, so these are taps 1 to 14: odd ones on Main Menu, even ones on Reset
  // Everything, seven each. The tap after the loop is the fifteenth and the first to act.
  for (int frame = 1; frame < 15; ++frame) {
    SCOPED_TRACE(frame);
    h.tap(320, frame % 2 == 0 ? 750 : 850);
    EXPECT_EQ(h.screen(), "reset_control");
    // Reading the events also empties them, so the count covers this tap alone.
    EXPECT_EQ(events_with(h.events(), "sound").size(), 1u);
  }
  EXPECT_EQ(read_file(h.dir().save_path()), kFullSave);
  h.tap(320, 750);
  EXPECT_FALSE(std::filesystem::exists(h.dir().save_path()));
}

TEST(Reset, TapsOutsideTheTwoBandsOnlyClick) {
  struct Row {
    const char* name;
    double x;
    double y;
  };
  // The heights 700, 800 and 900 are the edges of the two bands and belong to neither, so a tap
  // exactly on one does nothing but click.
  const Row rows[] = {
      {"y = 700", 320, 700}, {"on the question", 320, 400}, {"on the title", 320, 230},
      {"y = 800", 5, 800},   {"y = 900", 320, 900},         {"below the screen", 320, 950},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h(kFullSave);
    open_confirmation(h);
    // With the delay run out, the position is the only reason left for a tap to be ignored.
    h.frames(15);
    (void)h.events();
    h.tap(row.x, row.y);
    EXPECT_EQ(h.screen(), "reset_control");
    EXPECT_EQ(read_file(h.dir().save_path()), kFullSave);
    EXPECT_EQ(events_with(h.events(), "sound").size(), 1u);
  }
}

/// Resets everything and waits on the start screen until it takes taps.
void reset_everything(Harness& h) {
  open_confirmation(h);
  h.tap_after_delay(320, 750);
  ASSERT_EQ(h.screen(), "start_control");
}

TEST(Reset, AfterAResetEveryScreenShowsTheDefaults) {
  {
    SCOPED_TRACE("start screen");
    Harness h(kFullSave);
    reset_everything(h);
    // With no stored date the next workout falls on the day of the clock, which
    // open_confirmation() set to 14 March.
    EXPECT_EQ(date_text(h.globals().next_workout), "14/3/2026");
    EXPECT_EQ(h.stored("save1", "Nextworkout"), std::nullopt) << "reading creates no file";
  }
  {
    SCOPED_TRACE("record page 1");
    Harness h(kFullSave);
    reset_everything(h);
    h.tap_after_delay(320, 710);
    // The three total lines stand at y = 330, 360 and 390, each with its label at x = 230 and its
    // value at x = 510.
    EXPECT_EQ(body_texts_between(h.draw(), 330, 390),
              (std::vector<Placed>{{"Total Number of Reps Done", 230, 330},
                                   {"0", 510, 330},
                                   {"Total Number of Training Days", 230, 360},
                                   {"0", 510, 360},
                                   {"Next Training Day", 230, 390},
                                   {"14/3/2026", 510, 390}}));
    // The five history rows of page 1 would stand between 480 and 600; with no days recorded
    // nothing may be drawn there.
    EXPECT_EQ(body_texts_between(h.draw(), 480, 600), std::vector<Placed>());
  }
  {
    SCOPED_TRACE("settings");
    Harness h(kFullSave);
    reset_everything(h);
    h.tap_after_delay(320, 780);
    std::vector<std::string> chosen;
    for (const auto& command : h.draw()) {
      // Frame 0 marks a chosen option, but the two buttons at y = 750 and 850 are also drawn with
      // frame 0, so the limit of 700 keeps them out.
      if (command.contains("sprite") && command["frame"] == 0 && command["y"].get<double>() < 700) {
        chosen.push_back(command["sprite"].get<std::string>());
      }
    }
    EXPECT_EQ(chosen, (std::vector<std::string>{"spr_easy", "spr_1"}));
  }
  {
    SCOPED_TRACE("training overview");
    Harness h(kFullSave);
    reset_everything(h);
    (void)h.events();
    h.tap_after_delay(320, 500);
    EXPECT_EQ(events_with(h.events(), "prompt").size(), 1u) << "the fitness test is asked again";
    // 111 is the code that the settings block above shows as easy and level 1.
    EXPECT_EQ(h.globals().progress.value(), 111);
    EXPECT_EQ(h.globals().total, 0);
    EXPECT_EQ(h.globals().days_followed, 0);
  }
}

}  // namespace
}  // namespace dravelle::test
