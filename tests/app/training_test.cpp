// The training overview: the fitness test, the daily plan on screen, and its two buttons.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/harness.hpp"

namespace dravelle::test {
namespace {

// The prompt's text is compared whole, so the space before the comma and the one at the end count.
constexpr const char* kQuestion =
    "To determine how fit you are , please tell us how many squats you can do nonstop: ";

// Enters the training overview from the start screen.
void enter_training(Harness& h) {
  h.tap_after_delay(320, 500);
  ASSERT_EQ(h.screen(), "training_control");
}

TEST(TrainingOverview, FirstTrainingAsksTheFitnessQuestion) {
  // With no save file "Firsttime" is not 0, which is what makes the overview ask.
  Harness h;
  enter_training(h);
  const auto prompts = events_with(h.events(), "prompt");
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0]["prompt"]["text"], kQuestion);
  EXPECT_EQ(prompts[0]["prompt"]["default"], 10);
}

TEST(TrainingOverview, PlacementByTheAnswer) {
  struct Row {
    const char* name;
    int answer;
    const char* stored;
  };
  // Answers up to 10 give 111, 11 to 20 give 112 and anything higher 113. The rows take both sides
  // of each limit, a negative answer and the largest int.
  const Row rows[] = {
      {"zero", 0, "111"},        {"ten, the default", 10, "111"},   {"negative", -4, "111"},
      {"eleven", 11, "112"},     {"nineteen", 19, "112"},           {"twenty", 20, "112"},
      {"twenty-one", 21, "113"}, {"very large", 2147483647, "113"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    enter_training(h);
    ASSERT_TRUE(h.platform().answer_prompt(row.answer));
    // The answer waits until the next frame delivers it to the overview; before that nothing is
    // stored.
    h.frames(1);
    EXPECT_EQ(h.stored("save1", "Progress"), row.stored);
    EXPECT_EQ(h.stored("save1", "Firsttime"), "0");
    EXPECT_EQ(std::to_string(h.globals().progress.value()), row.stored);
    // The answer is kept as given, even -4, while only the placement made from it goes into the
    // file.
    EXPECT_EQ(h.globals().beginning_set, row.answer);
  }
}

TEST(TrainingOverview, CountsChangeTheFrameAfterTheAnswer) {
  Harness h;
  enter_training(h);
  // Before the answer the overview already shows the plan of the default code 111, whose first set
  // is 4.
  EXPECT_TRUE(draws_text(h.draw(), "4x"));
  ASSERT_TRUE(h.platform().answer_prompt(25));  // 113: 14, 17, 17
  h.frames(1);
  EXPECT_TRUE(draws_text(h.draw(), "14x"));
  EXPECT_TRUE(draws_text(h.draw(), "17x"));
  EXPECT_EQ(h.screen(), "training_control");
}

TEST(TrainingOverview, CancelStoresNothingAndAsksAgainNextTime) {
  Harness h("[save1]\nProgress=232\n");  // chosen in the settings before any training
  enter_training(h);
  ASSERT_TRUE(h.platform().cancel_prompt());
  h.frames(1);
  // "Firsttime" stays absent after a cancel, and that alone makes the next visit ask again.
  EXPECT_EQ(h.stored("save1", "Firsttime"), std::nullopt);
  EXPECT_EQ(h.stored("save1", "Progress"), "232");
  EXPECT_EQ(h.globals().progress.value(), 232);
  h.tap(320, 850);  // Main Menu
  (void)h.events();
  enter_training(h);
  EXPECT_EQ(events_with(h.events(), "prompt").size(), 1u);
  // Answered now, the placement replaces the chosen code.
  ASSERT_TRUE(h.platform().answer_prompt(15));
  h.frames(1);
  // The answer 15 gives 112, written over the 232 from the settings.
  EXPECT_EQ(h.stored("save1", "Progress"), "112");
}

TEST(TrainingOverview, AnswerToAnotherPromptOrWithNoOverviewIsIgnored) {
  Harness h;
  enter_training(h);
  // The overview remembers the id of its own prompt, 1, and ignores answers with another. Had it
  // taken this 30, "Progress" would hold 113.
  const int other = h.platform().prompt_number("someone else's", 3);  // replaces the open prompt
  ASSERT_TRUE(h.platform().answer_prompt(30));
  h.frames(1);
  EXPECT_NE(other, 1);
  EXPECT_FALSE(h.stored("save1", "Progress").has_value());

  Harness gone;
  enter_training(gone);
  // The prompt is read before leaving, to prove that the overview had really asked. It stays open
  // after its screen has ended, so answering it succeeds but finds no receiver that stores
  // anything.
  const auto prompt = gone.platform().open_prompt();
  gone.tap(320, 850);  // Main Menu before answering
  ASSERT_TRUE(prompt.has_value());
  ASSERT_TRUE(gone.platform().answer_prompt(30));
  gone.frames(1);
  EXPECT_FALSE(gone.stored("save1", "Firsttime").has_value());
}

TEST(TrainingOverview, LaterTrainingsDoNotAsk) {
  Harness h("[save1]\nFirsttime=0\nProgress=121\n");
  enter_training(h);
  EXPECT_TRUE(events_with(h.events(), "prompt").empty());
  EXPECT_TRUE(draws_text(h.draw(), "6x"));
}

// The hundreds digit of a code is its level, and the tens digit picks the progress bar and its
// percentage. For 232 that is level 2 and 232 / 10 % 10 = 3, so bar 3 and 66 %.
struct PlanRow {
  int code;
  int set1;
  int set2;
  int set3;
  int level;
};

// The daily plan as the programme defines it.
constexpr PlanRow kPlan[] = {
    {111, 4, 3, 3, 1},    {112, 7, 7, 7, 1},    {113, 14, 17, 17, 1}, {121, 6, 5, 5, 1},
    {122, 8, 11, 11, 1},  {123, 14, 16, 16, 1}, {131, 5, 7, 7, 1},    {132, 13, 14, 14, 1},
    {133, 18, 20, 20, 1}, {211, 5, 8, 8, 2},    {212, 13, 17, 17, 2}, {213, 20, 22, 22, 2},
    {221, 8, 9, 9, 2},    {222, 15, 17, 17, 2}, {223, 23, 25, 25, 2}, {231, 9, 11, 11, 2},
    {232, 17, 21, 21, 2}, {233, 25, 24, 24, 2}, {311, 14, 17, 17, 3}, {312, 19, 24, 24, 3},
    {313, 23, 26, 22, 3}, {321, 16, 17, 17, 3}, {322, 22, 26, 26, 3}, {323, 30, 35, 35, 3},
    {331, 17, 19, 19, 3}, {332, 25, 32, 32, 3}, {333, 35, 40, 40, 3}, {411, 17, 21, 21, 4},
    {412, 28, 32, 32, 4}, {413, 33, 37, 37, 4}, {421, 20, 25, 25, 4}, {422, 31, 37, 37, 4},
    {423, 37, 45, 45, 4}, {431, 23, 26, 26, 4}, {432, 36, 43, 43, 4}, {433, 46, 49, 49, 4},
    {511, 27, 30, 30, 5}, {512, 41, 51, 51, 5}, {513, 53, 69, 69, 5}, {521, 33, 33, 33, 5},
    {522, 45, 45, 45, 5}, {523, 60, 60, 60, 5}, {531, 37, 37, 37, 5}, {532, 52, 52, 52, 5},
    {533, 65, 65, 65, 5}, {611, 37, 44, 45, 6}, {612, 61, 72, 72, 6}, {613, 72, 80, 80, 6},
    {621, 40, 47, 48, 6}, {622, 64, 75, 75, 6}, {623, 75, 83, 83, 6}, {631, 43, 50, 50, 6},
    {632, 67, 78, 78, 6}, {633, 78, 86, 86, 6}, {711, 46, 53, 53, 7}, {712, 70, 81, 81, 7},
    {713, 81, 89, 89, 7}, {721, 50, 55, 55, 7}, {722, 73, 84, 84, 7}, {723, 84, 92, 92, 7},
    {731, 53, 58, 58, 7}, {732, 76, 87, 87, 7}, {733, 90, 92, 92, 7}, {811, 55, 59, 59, 8},
    {812, 82, 88, 88, 8}, {813, 92, 93, 93, 8}, {821, 59, 62, 62, 8}, {822, 85, 89, 89, 8},
    {823, 95, 95, 95, 8}, {831, 63, 65, 65, 8}, {832, 92, 93, 93, 8}, {833, 100, 100, 100, 8},
};

TEST(TrainingOverview, EveryCodeShowsItsPlan) {
  // Eight levels with three values for each of the other two digits make 8 * 3 * 3 = 72 codes. The
  // count catches a row dropped from the table.
  ASSERT_EQ(std::size(kPlan), 72u);
  for (const PlanRow& row : kPlan) {
    SCOPED_TRACE(row.code);
    // "Firsttime" is 0 so that no prompt is opened, and each code gets an app and save file of its
    // own.
    Harness h("[save1]\nFirsttime=0\nProgress=" + std::to_string(row.code) + "\n");
    enter_training(h);
    const auto texts = h.texts();
    const std::vector<std::string> expected{"Dravelle",
                                            "Progress of Level " + std::to_string(row.level),
                                            std::string(row.code / 10 % 10 == 1   ? "0 %"
                                                        : row.code / 10 % 10 == 2 ? "33 %"
                                                                                  : "66 %"),
                                            "Workout For Today",
                                            std::to_string(row.set1) + "x",
                                            std::to_string(row.set2) + "x",
                                            std::to_string(row.set3) + "x"};
    // All texts are compared in drawing order, so a swapped pair of sets or an unexpected extra
    // text fails.
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(find_drawn(h.draw(), "spr_progress_bar_" + std::to_string(row.code / 10 % 10))["y"],
              450);
  }
}

TEST(TrainingOverview, DrawListOfCode833) {
  Harness h("[save1]\nFirsttime=0\nProgress=833\n");
  enter_training(h);
  // Pins the whole list, order included. Later entries are drawn over earlier ones, so the white
  // percentage must follow its bar. The arrow-like sprites carry the set's position and its count
  // in their names, as in spr_2_100.
  const Json expected = Json::parse(R"([
    {"text":"Dravelle","font":"font_title","x":320,"y":230,"align":"center","color":"black"},
    {"text":"Progress of Level 8","font":"font_heading","x":320,"y":350,"align":"center","color":"black"},
    {"sprite":"spr_progress_bar_3","frame":0,"x":320,"y":450},
    {"text":"66 %","font":"font_heading","x":320,"y":430,"align":"center","color":"white"},
    {"text":"Workout For Today","font":"font_heading","x":320,"y":550,"align":"center","color":"black"},
    {"text":"100x","font":"font_heading","x":120,"y":600,"align":"center","color":"black"},
    {"text":"100x","font":"font_heading","x":265,"y":600,"align":"center","color":"black"},
    {"text":"100x","font":"font_heading","x":445,"y":600,"align":"center","color":"black"},
    {"sprite":"spr_1_100","frame":0,"x":185,"y":630},
    {"sprite":"spr_2_100","frame":0,"x":345,"y":630},
    {"sprite":"spr_3_100","frame":0,"x":515,"y":630},
    {"sprite":"spr_start_today","frame":0,"x":320,"y":750},
    {"sprite":"spr_main_menu","frame":0,"x":320,"y":850}
  ])");
  EXPECT_EQ(h.draw(), expected);
}

TEST(TrainingOverview, InvalidCodeShowsNoBarAndKeepsThePlanOfCreation) {
  Harness h("[save1]\nFirsttime=0\nProgress=999\n");
  enter_training(h);
  const auto texts = h.texts();
  // For 999 the percentage goes missing along with the bar, and the sets remain the 4, 3 and 3
  // that belong to 111.
  EXPECT_EQ(texts, (std::vector<std::string>{"Dravelle", "Progress of Level 1", "Workout For Today",
                                             "4x", "3x", "3x"}));
  EXPECT_TRUE(find_drawn(h.draw(), "spr_progress_bar_1").is_null());
}

TEST(TrainingOverview, StartTodayHandsOverWithTheFirstSet) {
  // The three sets of 313 are all different, 23, 26 and 22, so a mix-up between them would show
  // below.
  Harness h("[save1]\nFirsttime=0\nProgress=313\n");
  enter_training(h);
  h.frames(1);
  h.tap(320, 750);
  EXPECT_EQ(h.screen(), "set_control");
  // The set screen starts from these globals: display holds the repetitions of the first set and
  // set its number.
  EXPECT_EQ(h.globals().display, 23);
  EXPECT_EQ(h.globals().set, 1);
  EXPECT_EQ(h.globals().set2, 26);
  EXPECT_EQ(h.globals().set3, 22);
}

TEST(TrainingOverview, TapsOutsideTheBandsOnlyClick) {
  // The values 700 and 800 enclose the start button at 750, and 800 and 900 the menu button at
  // 850. None of them counts as a hit, so the bands leave out their ends.
  for (const double y : {700.0, 800.0, 900.0, 950.0, 300.0}) {
    SCOPED_TRACE(y);
    Harness h("[save1]\nFirsttime=0\n");
    enter_training(h);
    (void)h.events();
    h.tap(320, y);  // no input delay: the overview's first frames take taps
    EXPECT_EQ(h.screen(), "training_control");
    EXPECT_EQ(events_with(h.events(), "sound").size(), 1u);
  }
}

TEST(TrainingOverview, MainMenuReturnsToTheStartScreen) {
  Harness h("[save1]\nFirsttime=0\n");
  enter_training(h);
  // The tap at x = 5 is far from the drawn button: only y decides, and 899 is still inside the
  // band.
  h.tap(5, 899);
  EXPECT_EQ(h.screen(), "start_control");
  EXPECT_EQ(room_name(h.app().runtime().room()), "rm_start");
}

}  // namespace
}  // namespace dravelle::test
