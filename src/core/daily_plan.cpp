/*
 * Looks up what a progress code asks of the user: the repetitions of each exercise, and the length
 * of a rest. Both functions are pure lookups in constant tables, indexed by the code's own digits
 * after a validity check. They share no state and can be called in any order, but they answer an
 * invalid code differently.
 */
#include "core/daily_plan.hpp"

#include <array>

namespace dravelle {
namespace {

// code, squats, hip extensions, lunges, level
constexpr std::array<DayPlan, 72> kPlan{{
    {ProgressCode{111}, 4, 3, 3, 1},    {ProgressCode{112}, 7, 7, 7, 1},
    {ProgressCode{113}, 14, 17, 17, 1}, {ProgressCode{121}, 6, 5, 5, 1},
    {ProgressCode{122}, 8, 11, 11, 1},  {ProgressCode{123}, 14, 16, 16, 1},
    {ProgressCode{131}, 5, 7, 7, 1},    {ProgressCode{132}, 13, 14, 14, 1},
    {ProgressCode{133}, 18, 20, 20, 1}, {ProgressCode{211}, 5, 8, 8, 2},
    {ProgressCode{212}, 13, 17, 17, 2}, {ProgressCode{213}, 20, 22, 22, 2},
    {ProgressCode{221}, 8, 9, 9, 2},    {ProgressCode{222}, 15, 17, 17, 2},
    {ProgressCode{223}, 23, 25, 25, 2}, {ProgressCode{231}, 9, 11, 11, 2},
    {ProgressCode{232}, 17, 21, 21, 2}, {ProgressCode{233}, 25, 24, 24, 2},
    {ProgressCode{311}, 14, 17, 17, 3}, {ProgressCode{312}, 19, 24, 24, 3},
    {ProgressCode{313}, 23, 26, 22, 3}, {ProgressCode{321}, 16, 17, 17, 3},
    {ProgressCode{322}, 22, 26, 26, 3}, {ProgressCode{323}, 30, 35, 35, 3},
    {ProgressCode{331}, 17, 19, 19, 3}, {ProgressCode{332}, 25, 32, 32, 3},
    {ProgressCode{333}, 35, 40, 40, 3}, {ProgressCode{411}, 17, 21, 21, 4},
    {ProgressCode{412}, 28, 32, 32, 4}, {ProgressCode{413}, 33, 37, 37, 4},
    {ProgressCode{421}, 20, 25, 25, 4}, {ProgressCode{422}, 31, 37, 37, 4},
    {ProgressCode{423}, 37, 45, 45, 4}, {ProgressCode{431}, 23, 26, 26, 4},
    {ProgressCode{432}, 36, 43, 43, 4}, {ProgressCode{433}, 46, 49, 49, 4},
    {ProgressCode{511}, 27, 30, 30, 5}, {ProgressCode{512}, 41, 51, 51, 5},
    {ProgressCode{513}, 53, 69, 69, 5}, {ProgressCode{521}, 33, 33, 33, 5},
    {ProgressCode{522}, 45, 45, 45, 5}, {ProgressCode{523}, 60, 60, 60, 5},
    {ProgressCode{531}, 37, 37, 37, 5}, {ProgressCode{532}, 52, 52, 52, 5},
    {ProgressCode{533}, 65, 65, 65, 5}, {ProgressCode{611}, 37, 44, 45, 6},
    {ProgressCode{612}, 61, 72, 72, 6}, {ProgressCode{613}, 72, 80, 80, 6},
    {ProgressCode{621}, 40, 47, 48, 6}, {ProgressCode{622}, 64, 75, 75, 6},
    {ProgressCode{623}, 75, 83, 83, 6}, {ProgressCode{631}, 43, 50, 50, 6},
    {ProgressCode{632}, 67, 78, 78, 6}, {ProgressCode{633}, 78, 86, 86, 6},
    {ProgressCode{711}, 46, 53, 53, 7}, {ProgressCode{712}, 70, 81, 81, 7},
    {ProgressCode{713}, 81, 89, 89, 7}, {ProgressCode{721}, 50, 55, 55, 7},
    {ProgressCode{722}, 73, 84, 84, 7}, {ProgressCode{723}, 84, 92, 92, 7},
    {ProgressCode{731}, 53, 58, 58, 7}, {ProgressCode{732}, 76, 87, 87, 7},
    {ProgressCode{733}, 90, 92, 92, 7}, {ProgressCode{811}, 55, 59, 59, 8},
    {ProgressCode{812}, 82, 88, 88, 8}, {ProgressCode{813}, 92, 93, 93, 8},
    {ProgressCode{821}, 59, 62, 62, 8}, {ProgressCode{822}, 85, 89, 89, 8},
    {ProgressCode{823}, 95, 95, 95, 8}, {ProgressCode{831}, 63, 65, 65, 8},
    {ProgressCode{832}, 92, 93, 93, 8}, {ProgressCode{833}, 100, 100, 100, 8},
}};

}  // namespace

// Gives the day's row of the plan, or nothing for an invalid code, so callers have to handle the
// empty case. The row is computed, not searched for, and the code stored in it is never compared
// with the one asked for. A row added, removed or moved in the table would therefore silently give
// other days the wrong plan.
std::optional<DayPlan> plan_for(ProgressCode code) {
  if (!code.is_valid()) return std::nullopt;
  // Rows run in code order, nine per level and three per stage.
  const int row = (code.level() - 1) * 9 + (code.stage() - 1) * 3 + (code.difficulty() - 1);
  // For example, 213 gives 1 * 9 + 0 * 3 + 2 = 11, the row with 20, 22 and 22 repetitions; 833
  // gives 63 + 6 + 2 = 71, the last row.
  return kPlan[static_cast<std::size_t>(row)];
}

// The rest depends on the stage alone; level and difficulty play no part.
int rest_seconds(ProgressCode code) {
  // An invalid code still gets a usable rest, the same 60 seconds as stage 1, where plan_for()
  // returns nothing.
  if (!code.is_valid()) return 60;
  constexpr std::array<int, 3> kByStage{60, 90, 120};
  // Stages count from 1 and the array from 0: 323 is stage 2, so it reads index 1 and rests 90
  // seconds.
  return kByStage[static_cast<std::size_t>(code.stage() - 1)];
}

}  // namespace dravelle
