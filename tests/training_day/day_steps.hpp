// Steps of a training day through the running app, for the tests of this folder.
#pragma once

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/harness.hpp"
#include "tools/kit/buttons.hpp"
#include "tools/kit/fault_file_system.hpp"

namespace dravelle::test {

// Where the buttons stand, by the kit's map of them.
inline constexpr double kMidX = kit::kCentreX;
inline constexpr double kTrainingY = kit::kTraining.y;      // start screen
inline constexpr double kStartTodayY = kit::kStartToday.y;  // training overview
inline constexpr double kTutorialY = kit::kTutorial.y;      // set screen
inline constexpr double kDoneY = kit::kDone.y;              // set screen and tutorial
inline constexpr double kContinueY = kit::kContinue.y;      // rest and end-of-day screens
inline constexpr double kTooHardY = kit::kTooHard.y;
inline constexpr double kJustRightY = kit::kJustRight.y;
inline constexpr double kTooEasyY = kit::kTooEasy.y;

/// A save file past the fitness test, at `code`, with the optional stored "Total" and "Day".
[[nodiscard]] std::string save_at(int code, std::optional<int> total = std::nullopt,
                                  std::optional<int> day = std::nullopt);

/// From the start screen through the training overview's Start Today to the first set screen.
void start_day(Harness& h);
/// Waits out the set screen's input delay and taps Done.
void done(Harness& h);
/// Waits out the rest screen's input delay and taps Continue.
void skip_rest(Harness& h);
/// From the first set screen through three sets and two skipped rests to the day completion.
void finish_sets(Harness& h);
/// From the start screen to the day completion screen.
void train_to_rating(Harness& h);

/// The text drawn in the numeral font, or nothing.
[[nodiscard]] std::optional<std::string> numeral(const Json& draw);
/// The first text drawn in the body font, or nothing.
[[nodiscard]] std::optional<std::string> body(const Json& draw);
/// Whether the draw list holds this sprite.
[[nodiscard]] bool draws_sprite(const Json& draw, std::string_view sprite);
/// How many sounds were among these events.
[[nodiscard]] int clicks(const std::vector<Json>& events);

/// The real file system with the save file's commits (renames onto it) counted, ready to make
/// any of them fail.
[[nodiscard]] inline kit::FaultFileSystem commit_faults() {
  kit::FaultFileSystem files;
  files.fail_call = kit::FileCall::Rename;
  return files;
}

/// Commits so far.
[[nodiscard]] inline int commits(const kit::FaultFileSystem& files) {
  return files.count(kit::FileCall::Rename);
}

}  // namespace dravelle::test
