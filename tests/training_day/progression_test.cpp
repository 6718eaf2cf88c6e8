// The progression rule: every day code under every rating.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/progression.hpp"

namespace dravelle {
namespace {

// One-letter names keep each row of the table short; L and P appear only in the too-easy column.
constexpr DayEnd D = DayEnd::DayDone;
constexpr DayEnd L = DayEnd::LevelDone;
constexpr DayEnd P = DayEnd::ProgramDone;

// One row per day code: the next code after too hard, just right and too easy, and the screen
// after too easy (the other two ratings always close with the done-for-today screen).
struct Row {
  // The hundreds digit runs from 1 to 8 and the tens digit from 1 to 3. The units digit, also 1 to
  // 3, is the difficulty and stays the same across a row.
  int day;
  int too_hard;
  int just_right;
  int too_easy;
  DayEnd too_easy_screen;
};

// Too easy raises the tens digit, and from 3 moves to the next hundred: 121 gives 131, and 131
// gives 211. Too hard lowers the tens digit but never leaves the hundred, so 211 stays at 211 and
// does not fall back to 131. The last three rows have nowhere to go and repeat their own code.
constexpr Row kRows[] = {
    {111, 111, 111, 121, D}, {112, 112, 112, 122, D}, {113, 113, 113, 123, D},
    {121, 111, 121, 131, D}, {122, 112, 122, 132, D}, {123, 113, 123, 133, D},
    {131, 121, 131, 211, L}, {132, 122, 132, 212, L}, {133, 123, 133, 213, L},
    {211, 211, 211, 221, D}, {212, 212, 212, 222, D}, {213, 213, 213, 223, D},
    {221, 211, 221, 231, D}, {222, 212, 222, 232, D}, {223, 213, 223, 233, D},
    {231, 221, 231, 311, L}, {232, 222, 232, 312, L}, {233, 223, 233, 313, L},
    {311, 311, 311, 321, D}, {312, 312, 312, 322, D}, {313, 313, 313, 323, D},
    {321, 311, 321, 331, D}, {322, 312, 322, 332, D}, {323, 313, 323, 333, D},
    {331, 321, 331, 411, L}, {332, 322, 332, 412, L}, {333, 323, 333, 413, L},
    {411, 411, 411, 421, D}, {412, 412, 412, 422, D}, {413, 413, 413, 423, D},
    {421, 411, 421, 431, D}, {422, 412, 422, 432, D}, {423, 413, 423, 433, D},
    {431, 421, 431, 511, L}, {432, 422, 432, 512, L}, {433, 423, 433, 513, L},
    {511, 511, 511, 521, D}, {512, 512, 512, 522, D}, {513, 513, 513, 523, D},
    {521, 511, 521, 531, D}, {522, 512, 522, 532, D}, {523, 513, 523, 533, D},
    {531, 521, 531, 611, L}, {532, 522, 532, 612, L}, {533, 523, 533, 613, L},
    {611, 611, 611, 621, D}, {612, 612, 612, 622, D}, {613, 613, 613, 623, D},
    {621, 611, 621, 631, D}, {622, 612, 622, 632, D}, {623, 613, 623, 633, D},
    {631, 621, 631, 711, L}, {632, 622, 632, 712, L}, {633, 623, 633, 713, L},
    {711, 711, 711, 721, D}, {712, 712, 712, 722, D}, {713, 713, 713, 723, D},
    {721, 711, 721, 731, D}, {722, 712, 722, 732, D}, {723, 713, 723, 733, D},
    {731, 721, 731, 811, L}, {732, 722, 732, 812, L}, {733, 723, 733, 813, L},
    {811, 811, 811, 821, D}, {812, 812, 812, 822, D}, {813, 813, 813, 823, D},
    {821, 811, 821, 831, D}, {822, 812, 822, 832, D}, {823, 813, 823, 833, D},
    {831, 821, 831, 831, P}, {832, 822, 832, 832, P}, {833, 823, 833, 833, P},
};

TEST(Progression, EveryOutcome) {
  // 8 x 3 x 3 codes make 72 rows, so a dropped row stops the build.
  static_assert(std::size(kRows) == 72);
  std::map<DayEnd, int> screens;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.day);
    const ProgressCode day{row.day};
    ASSERT_TRUE(day.is_valid());
    const struct {
      Rating rating;
      Outcome expected;
    } cases[] = {
        {Rating::TooHard, {ProgressCode{row.too_hard}, D}},
        {Rating::JustRight, {ProgressCode{row.just_right}, D}},
        {Rating::TooEasy, {ProgressCode{row.too_easy}, row.too_easy_screen}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(static_cast<int>(c.rating));
      const auto outcome = next_after(day, c.rating);
      // The lines below dereference the outcome, so an empty one has to end the test here.
      ASSERT_TRUE(outcome.has_value());
      EXPECT_EQ(outcome->next.value(), c.expected.next.value());
      EXPECT_EQ(outcome->screen, c.expected.screen);
      EXPECT_TRUE(outcome->next.is_valid());
      EXPECT_EQ(outcome->next.difficulty(), day.difficulty()) << "the difficulty never changes";
      // Counts the screens that next_after returned, not those the table expects.
      ++screens[outcome->screen];
    }
  }
  // Too hard and just right give 72 each and too easy another 48, which makes 192. The other 24
  // too-easy rows split into 7 x 3 level ends and 3 programme ends, 216 outcomes in all.
  EXPECT_EQ(screens[D], 192);
  EXPECT_EQ(screens[L], 21);
  EXPECT_EQ(screens[P], 3);
}

TEST(Progression, CodesOutsideTheProgrammeHaveNoOutcome) {
  // Each digit is pushed just past its range: units in 110, 114 and 834, tens in 101 and 140,
  // hundreds in 911. The value -111 has valid digits but the wrong sign.
  for (const int value : {0, 110, 114, 140, 101, 834, 911, 999, -111}) {
    SCOPED_TRACE(value);
    for (const Rating rating : {Rating::TooHard, Rating::JustRight, Rating::TooEasy}) {
      EXPECT_FALSE(next_after(ProgressCode{value}, rating).has_value());
    }
  }
}

}  // namespace
}  // namespace dravelle
