// Plays the app's ordinary flows through its real screens: training days with their sets, rests,
// ratings and record pages, and settings choices. It looks at the live screen and taps what a
// user would tap there, so it keeps going whatever the screens hand over to.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "tools/sim/simulator.hpp"

namespace dravelle {

/// Whether a rest is skipped with Continue or counted down to its end.
enum class RestPace { Skip, WaitOut };

/// Drives one Simulator along the app's flows.
class AppWalker {
 public:
  /// `seed` fixes every choice: ratings, fitness-test answers, settings buttons.
  AppWalker(Simulator& sim, std::uint32_t seed, RestPace rests = RestPace::Skip);

  /// The only live screen's name, or "" when there is not exactly one.
  [[nodiscard]] std::string screen() const;

  /// Does what a user does next on the screen that is up, running the frames it takes.
  void step();

  /// From the start screen, one training day to its end and back to the start screen.
  /// False when the app wandered off the expected road.
  bool training_day();

 private:
  void tap_after_delay(double x, double y);
  void tap(double x, double y);
  void on_settings();

  Simulator& sim_;
  std::mt19937 random_;
  RestPace rests_;
  int days_ = 0;
};

}  // namespace dravelle
