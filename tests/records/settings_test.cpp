// The settings screen: its draw list, the digit rules, storing on every choice, its bounds and
// a stored code outside the programme.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/records/save_files.hpp"

namespace dravelle::test {
namespace {

struct Point {
  double x;
  double y;
};

constexpr Point kEasy{140, 430};
constexpr Point kNormal{320, 430};
constexpr Point kHard{500, 430};
// Entry 0 is a filler, so that kLevel[n] is the centre of level n. The spacing is 67 up to level 5
// and 66 from there on, so the positions cannot be computed from one step.
constexpr Point kLevel[] = {{0, 0},     {90, 600},  {157, 600}, {224, 600}, {291, 600},
                            {358, 600}, {424, 600}, {490, 600}, {556, 600}};
constexpr Point kMainMenu{320, 850};
constexpr Point kResetEverything{320, 750};

// The list leaves out the Main Menu and Reset Everything sprites, which are drawn with frame 0 too
// and would otherwise count as chosen.
const char* const kChoiceSprites[] = {"spr_easy", "spr_normal", "spr_hard", "spr_1",
                                      "spr_2",    "spr_3",      "spr_4",    "spr_5",
                                      "spr_6",    "spr_7",      "spr_8"};

void open_settings(Harness& h) {
  h.tap_after_delay(320, 780);
}

std::string save_with_code(const std::string& code) {
  // Spaces around '=' read the same but are never written back, so the bytes show each write.
  return "[save1]\nProgress = " + code + "\nFirsttime=0\n";
}

/// The choice sprites drawn with frame 0, and how many choice sprites were drawn at all.
struct Marks {
  // Kept in draw order, difficulty before level, so tests can compare it with a fixed pair.
  std::vector<std::string> chosen;
  int drawn = 0;
};

Marks marks(Harness& h) {
  Marks out;
  for (const auto& command : h.draw()) {
    if (!command.contains("sprite")) continue;
    for (const char* name : kChoiceSprites) {
      if (command["sprite"] != name) continue;
      ++out.drawn;
      if (command["frame"] == 0) out.chosen.push_back(name);
    }
  }
  return out;
}

TEST(Settings, DrawList) {
  Harness h(save_with_code("523"));
  open_settings(h);
  // In 523 the first digit is the level and the last the difficulty, so spr_5 and spr_hard have
  // frame 0 and the other nine choices frame 1. The middle digit has no sprite on this screen.
  Json expected = Json::parse(R"([
    {"text":"Dravelle","font":"font_title","x":320,"y":230,"align":"center","color":"black"},
    {"sprite":"spr_main_menu","frame":0,"x":320,"y":850},
    {"sprite":"spr_reset_everthing","frame":0,"x":320,"y":750},
    {"text":"Adjust Difficulty","font":"font_heading","x":230,"y":330,"align":"left","color":"black"},
    {"text":"Adjust Level","font":"font_heading","x":230,"y":500,"align":"left","color":"black"},
    {"sprite":"spr_easy","frame":1,"x":140,"y":430},
    {"sprite":"spr_normal","frame":1,"x":320,"y":430},
    {"sprite":"spr_hard","frame":0,"x":500,"y":430},
    {"sprite":"spr_1","frame":1,"x":90,"y":600},
    {"sprite":"spr_2","frame":1,"x":157,"y":600},
    {"sprite":"spr_3","frame":1,"x":224,"y":600},
    {"sprite":"spr_4","frame":1,"x":291,"y":600},
    {"sprite":"spr_5","frame":0,"x":358,"y":600},
    {"sprite":"spr_6","frame":1,"x":424,"y":600},
    {"sprite":"spr_7","frame":1,"x":490,"y":600},
    {"sprite":"spr_8","frame":1,"x":556,"y":600}
  ])");
  EXPECT_EQ(h.draw(), expected);
}

// A difficulty tap replaces the last digit and a level tap the first, while the middle digit
// stays. From 211, hard gives 213 and then level 5 gives 513.
TEST(Settings, EachChoiceChangesOneDigitAndIsStoredAtOnce) {
  struct Step {
    Point tap;
    int code;  // in the global state, the file and the marks after the tap
  };
  struct Row {
    const char* name;
    int start;
    std::vector<Step> steps;
  };
  const Row rows[] = {
      {"133: easy", 133, {{kEasy, 131}}},
      {"133: normal", 133, {{kNormal, 132}}},
      {"133: hard keeps 133", 133, {{kHard, 133}}},
      {"832: level 1", 832, {{kLevel[1], 132}}},
      {"832: level 8 keeps 832", 832, {{kLevel[8], 832}}},
      {"211: hard, then level 5", 211, {{kHard, 213}, {kLevel[5], 513}}},
      {"322: the stage never changes", 322, {{kLevel[8], 822}, {kEasy, 821}, {kLevel[1], 121}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h(save_with_code(std::to_string(row.start)));
    open_settings(h);
    // The steps of a row share one harness, so each tap works on the code the previous one left.
    for (const Step& step : row.steps) {
      SCOPED_TRACE(step.code);
      (void)h.events();
      h.tap(step.tap.x, step.tap.y);
      const std::string code = std::to_string(step.code);
      EXPECT_EQ(h.globals().progress.value(), step.code);
      // Written even when the code did not change.
      EXPECT_NE(read_file(h.dir().save_path()).find("Progress=" + code + "\n"), std::string::npos);
      // Indexed by the last digit, with an empty entry for 0. For 513 the expected marks are
      // spr_hard, from the 3, and spr_5, from the first character.
      const std::string difficulty[] = {"", "spr_easy", "spr_normal", "spr_hard"};
      EXPECT_EQ(marks(h).chosen,
                (std::vector<std::string>{difficulty[step.code % 10], "spr_" + code.substr(0, 1)}));
      EXPECT_EQ(events_with(h.events(), "sound").size(), 1u);
      // A choice keeps the settings screen open; only the two buttons lead away from it.
      EXPECT_EQ(h.screen(), "setting_control");
    }
  }
}

// The hit areas leave out their edges. A difficulty reaches 80 to each side of its centre and 30
// up and down, so easy covers x from 60 to 220 and y from 400 to 460. A level reaches 30 each way:
// level 5 ends at x = 388 and level 6 starts at 394, which leaves a gap where a tap chooses
// nothing. The two buttons answer across nearly the whole width, as the rows at x = 1 and x = 639
// show.
TEST(Settings, BoundsAndGaps) {
  struct Row {
    const char* name;
    Point tap;
    const char* stored;  // "Progress" afterwards; nullptr: the file is still absent
    const char* screen;
  };
  // No save file: the screen starts from 111 and any choice creates the file.
  const Row rows[] = {
      {"easy: x = 60", {60, 430}, nullptr, "setting_control"},
      {"easy: just inside x = 60", {60.5, 430}, "111", "setting_control"},
      {"easy: x = 220", {220, 430}, nullptr, "setting_control"},
      {"easy: y = 400", {140, 400}, nullptr, "setting_control"},
      {"easy: just inside y = 460", {140, 459.5}, "111", "setting_control"},
      {"easy: y = 460", {140, 460}, nullptr, "setting_control"},
      {"between easy and normal", {230, 430}, nullptr, "setting_control"},
      {"normal: x = 240", {240, 430}, nullptr, "setting_control"},
      {"normal: just inside the corner", {240.5, 400.5}, "112", "setting_control"},
      {"normal: x = 400", {400, 430}, nullptr, "setting_control"},
      {"hard: x = 420", {420, 430}, nullptr, "setting_control"},
      {"hard: just inside the corner", {579.5, 459.5}, "113", "setting_control"},
      {"hard: x = 580", {580, 430}, nullptr, "setting_control"},
      {"level 1: x = 60", {60, 600}, nullptr, "setting_control"},
      {"level 1: just inside the corner", {60.5, 629.5}, "111", "setting_control"},
      {"level 1: y = 570", {90, 570}, nullptr, "setting_control"},
      {"level 1: y = 630", {90, 630}, nullptr, "setting_control"},
      {"between levels 1 and 2", {123, 600}, nullptr, "setting_control"},
      {"level 2: x = 127", {127, 600}, nullptr, "setting_control"},
      {"level 2: just inside x = 127", {127.5, 600}, "211", "setting_control"},
      {"level 5: x = 388", {388, 600}, nullptr, "setting_control"},
      {"between levels 5 and 6", {391, 600}, nullptr, "setting_control"},
      {"level 6: x = 394", {394, 600}, nullptr, "setting_control"},
      {"level 6: just inside x = 394", {394.5, 600}, "611", "setting_control"},
      {"level 8: just inside x = 586", {585.5, 600}, "811", "setting_control"},
      {"level 8: x = 586", {586, 600}, nullptr, "setting_control"},
      {"between the rows", {140, 500}, nullptr, "setting_control"},
      {"y = 700", {320, 700}, nullptr, "setting_control"},
      {"y = 800 neither leaves nor resets", {320, 800}, nullptr, "setting_control"},
      {"y = 900", {320, 900}, nullptr, "setting_control"},
      {"reset everything far left", {1, 701}, nullptr, "reset_control"},
      {"main menu far right", {639, 899}, nullptr, "start_control"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new harness for each row, so that a file created by one tap cannot pass for the result of
    // the next.
    Harness h;
    open_settings(h);
    (void)h.events();
    h.tap(row.tap.x, row.tap.y);
    const auto stored = h.stored("save1", "Progress");
    if (row.stored) {
      EXPECT_EQ(stored, std::optional<std::string>(row.stored));
    } else {
      // Covers missed taps and the two buttons alike: opening the confirmation or going back
      // stores nothing by itself.
      EXPECT_EQ(stored, std::nullopt);
    }
    EXPECT_EQ(h.screen(), row.screen);
    // Every tap clicks exactly once, whether it hits something or not.
    EXPECT_EQ(events_with(h.events(), "sound").size(), 1u);
  }
}

TEST(Settings, LeavingTakesTheRoomOrHandsOver) {
  Harness h;
  open_settings(h);
  h.tap(kResetEverything.x, kResetEverything.y);
  EXPECT_EQ(h.screen(), "reset_control");
  // The confirmation takes over inside the settings room, so the screen changes while the room
  // does not. Main Menu, checked below, does change the room.
  EXPECT_EQ(room_name(h.app().runtime().room()), "rm_setting");

  Harness back;
  open_settings(back);
  back.tap(kMainMenu.x, kMainMenu.y);
  EXPECT_EQ(back.screen(), "start_control");
  EXPECT_EQ(room_name(back.app().runtime().room()), "rm_start");
}

TEST(Settings, ComingBackShowsTheStoredChoice) {
  Harness h;
  open_settings(h);
  h.tap(kLevel[5].x, kLevel[5].y);
  // The two taps build the code from the default: 111 becomes 511 with level 5 and 513 with hard.
  h.tap(kHard.x, kHard.y);
  h.tap(kMainMenu.x, kMainMenu.y);
  h.globals().progress = ProgressCode(111);  // only the file may bring 513 back
  open_settings(h);
  EXPECT_EQ(h.globals().progress.value(), 513);
  EXPECT_EQ(marks(h).chosen, (std::vector<std::string>{"spr_hard", "spr_5"}));
}

TEST(Settings, ACodeOutsideTheProgrammeShowsAndChangesNothing) {
  // Each code breaks the pattern in its own way: 110 and 140 end in 0 and 834 in 4, while
  // difficulties run from 1 to 3; 901 starts with 9, while levels stop at 8; -111 is negative and
  // 1111 has a digit too many.
  for (const char* code : {"0", "110", "140", "834", "901", "-111", "1111"}) {
    SCOPED_TRACE(code);
    const std::string file = save_with_code(code);
    Harness h(file);
    open_settings(h);
    EXPECT_EQ(marks(h).drawn, 0);
    EXPECT_EQ(h.draw().size(), 5u) << "title, two buttons and two headings";
    for (const Point choice : {kEasy, kNormal, kHard, kLevel[1], kLevel[2], kLevel[3], kLevel[4],
                               kLevel[5], kLevel[6], kLevel[7], kLevel[8]}) {
      h.tap(choice.x, choice.y);
    }
    // The file was written with blanks around the equals sign, so a save of even the same code
    // would show up here.
    EXPECT_EQ(read_file(h.dir().save_path()), file);
    // The odd code is kept as it was read, neither clamped nor replaced by 111.
    EXPECT_EQ(h.globals().progress.value(), std::stoi(code));
    EXPECT_EQ(marks(h).drawn, 0);
    // An unusable code disables the choices but not the buttons, so the user can still reach the
    // reset.
    h.tap(kResetEverything.x, kResetEverything.y);
    EXPECT_EQ(h.screen(), "reset_control");
  }
}

}  // namespace
}  // namespace dravelle::test
