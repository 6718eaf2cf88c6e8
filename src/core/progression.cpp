#include "core/progression.hpp"

#include <array>
#include <cstddef>

namespace dravelle {
namespace {

// Stage 3 of level 8 is a column of its own: there is no next level to move on to.
enum Column : std::size_t { Stage1, Stage2, Stage3, FinalStage3, kColumns };

struct Move {
  int level_step;  // 0 or 1
  int stage;       // the stage moved to
  DayEnd screen;
};

// Rows in Rating order: too hard, just right, too easy.
constexpr std::array<std::array<Move, kColumns>, 3> kRule{{
    {{{0, 1, DayEnd::DayDone},
      {0, 1, DayEnd::DayDone},
      {0, 2, DayEnd::DayDone},
      {0, 2, DayEnd::DayDone}}},
    {{{0, 1, DayEnd::DayDone},
      {0, 2, DayEnd::DayDone},
      {0, 3, DayEnd::DayDone},
      {0, 3, DayEnd::DayDone}}},
    {{{0, 2, DayEnd::DayDone},
      {0, 3, DayEnd::DayDone},
      {1, 1, DayEnd::LevelDone},
      {0, 3, DayEnd::ProgramDone}}},
}};

constexpr int kLastLevel = 8;

}  // namespace

std::optional<Outcome> next_after(ProgressCode day, Rating rating) {
  if (!day.is_valid()) return std::nullopt;
  const Column column = day.stage() == 3 && day.level() == kLastLevel
                            ? FinalStage3
                            : static_cast<Column>(day.stage() - 1);
  const Move& move = kRule[static_cast<std::size_t>(rating)][column];
  return Outcome{ProgressCode::of(day.level() + move.level_step, move.stage, day.difficulty()),
                 move.screen};
}

ProgressCode placement_for(int squats) {
  if (squats <= 10) return ProgressCode{111};
  if (squats <= 20) return ProgressCode{112};
  return ProgressCode{113};
}

}  // namespace dravelle
