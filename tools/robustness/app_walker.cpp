/*
 * Drives the app by asking which screen is live and choosing a tap for it, one step at a time.
 * Each choice is drawn from one seeded generator, so adding, removing or reordering a draw changes
 * everything that follows for a given seed. training_day() forces the first tap and then repeats
 * step() until a rating has been given and the start screen is back.
 */
#include "tools/robustness/app_walker.hpp"

#include <array>

#include "tools/kit/buttons.hpp"

namespace dravelle {
namespace {

using kit::kCentreX;
using kit::kDifficultyX;
using kit::kDifficultyY;
using kit::kLevelX;
using kit::kLevelY;
// Button heights come from the kit's shared positions, so a button moved there moves here too.
constexpr double kStartTraining = kit::kTraining.y;
constexpr double kStartRecord = kit::kRecords.y;
constexpr double kStartSettings = kit::kSettings.y;
constexpr double kMiddleButton = kit::kStartToday.y;
constexpr double kBottomButton = kit::kContinue.y;
constexpr std::array<double, 3> kRatings{kit::kTooHard.y, kit::kJustRight.y, kit::kTooEasy.y};

// The longest rest, two minutes, and a second more.
constexpr int kLongestRest = (120 + 1) * kFramesPerSecond;

}  // namespace

AppWalker::AppWalker(Simulator& sim, std::uint32_t seed, RestPace rests)
    : sim_(sim), random_(seed), rests_(rests) {}

std::string AppWalker::screen() const {
  std::string name;
  int screens = 0;
  for (const Controller* controller : sim_.app().runtime().live_controllers()) {
    if (controller->role() != Role::Screen) continue;
    ++screens;
    name = controller->name();
  }
  // While two screens overlap, or none is live, the name is empty, and step() answers that by
  // letting a frame pass.
  return screens == 1 ? name : std::string();
}

void AppWalker::tap(double x, double y) {
  // The frame after the tap delivers it, so the next look at the screen comes after the app has
  // received it.
  sim_.tap(x, y);
  sim_.frames(1);
}

void AppWalker::tap_after_delay(double x, double y) {
  sim_.frames(kInputDelay);
  tap(x, y);
}

void AppWalker::on_settings() {
  // One to three choices, and the same button may come up twice. The bottom button is tapped after
  // them to leave the screen.
  const int choices = std::uniform_int_distribution<int>(1, 3)(random_);
  for (int i = 0; i < choices; ++i) {
    if (random_() % 2 == 0) {
      tap(kDifficultyX[random_() % kDifficultyX.size()], kDifficultyY);
    } else {
      tap(kLevelX[random_() % kLevelX.size()], kLevelY);
    }
  }
  tap(kCentreX, kBottomButton);
}

void AppWalker::step() {
  const std::string name = screen();
  if (name == "start_control") {
    // Of the ten values, 0 to 6 start training, 7 and 8 open settings, and 9 opens the records.
    const auto pick = random_() % 10;
    tap_after_delay(kCentreX, pick < 7 ? kStartTraining : pick < 9 ? kStartSettings : kStartRecord);
  } else if (name == "training_control") {
    // An open prompt is answered, and given a frame to take effect, before the button behind it is
    // tapped.
    if (sim_.platform().open_prompt()) {
      (void)sim_.platform().answer_prompt(std::uniform_int_distribution<int>(0, 30)(random_));
      sim_.frames(1);
    }
    tap(kCentreX, kMiddleButton);
  } else if (name == "set_control") {
    tap_after_delay(kCentreX, random_() % 10 == 0 ? kMiddleButton : kBottomButton);
  } else if (name == "rest_control") {
    if (rests_ == RestPace::Skip) {
      tap_after_delay(kCentreX, kBottomButton);
    } else {
      // Stops as soon as the rest screen goes. The limit ends the wait if the screen never leaves.
      for (int frame = 0; frame < kLongestRest && screen() == "rest_control"; ++frame) {
        sim_.frames(1);
      }
    }
  } else if (name == "feedback_control") {
    // Counted just before the rating is tapped, while the end-of-day screens are still to come.
    // That is why training_day() also waits for the start screen.
    ++days_;
    tap_after_delay(kCentreX, kRatings[random_() % kRatings.size()]);
  } else if (name == "setting_control") {
    on_settings();
  } else if (name.empty()) {
    sim_.frames(1);
  } else {
    // Tutorials, end-of-day screens, record pages and the reset question all lead on with the
    // bottom button.
    tap_after_delay(kCentreX, kBottomButton);
  }
}

bool AppWalker::training_day() {
  if (screen() != "start_control") return false;
  // Tapped directly because step() might pick settings or records from here.
  tap_after_delay(kCentreX, kStartTraining);
  const int before = days_;
  // A day takes about a dozen steps; far more means the app went somewhere unexpected.
  for (int steps = 0; steps < 100; ++steps) {
    if (days_ > before && screen() == "start_control") return true;
    step();
  }
  return false;
}

}  // namespace dravelle
