// The exercise tutorials: how squats, hip extensions and lunges are done.
#pragma once

#include <string>

#include "screen_base/screen.hpp"

namespace dravelle {

/// The three exercises of a training day, in the order of its sets.
enum class Exercise { Squats, HipExtensions, Lunges };

/// The exercise of set 1, 2 or 3; lunges for anything past set 2.
[[nodiscard]] constexpr Exercise exercise_of_set(int set) {
  if (set <= 1) return Exercise::Squats;
  if (set == 2) return Exercise::HipExtensions;
  return Exercise::Lunges;
}

/// The exercise as a sentence names it: "squats", "hip extensions", "lunges".
[[nodiscard]] constexpr const char* exercise_words(Exercise exercise) {
  switch (exercise) {
    case Exercise::Squats:
      return "squats";
    case Exercise::HipExtensions:
      return "hip extensions";
    case Exercise::Lunges:
      return "lunges";
  }
  return "";
}

/// The tutorial's one button.
enum class TutorialAction { Done };

/// One exercise's name, instructions and starting position; Done goes back to a new set screen
/// for the same set.
class TutorialControl final : public BandScreen<TutorialAction> {
 public:
  TutorialControl(AppContext& context, Exercise exercise);

  [[nodiscard]] std::string_view name() const override { return "tutorial_control"; }
  [[nodiscard]] std::string title() const override;
  void on_draw(DrawList& draw) override;

 private:
  void on_action(const TutorialAction& action) override;

  Exercise exercise_;
};

}  // namespace dravelle
