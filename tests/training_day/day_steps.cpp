/*
 * Drives a training day by tapping through the app's screens, and picks single facts out of draw
 * lists and event lists. The longer steps are built from the shorter ones and need the screen the
 * previous step left. A failed ASSERT here returns only from the helper it is in, so a test that
 * must stop wraps the call in ASSERT_NO_FATAL_FAILURE.
 */
#include "tests/training_day/day_steps.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace dravelle::test {

std::string save_at(int code, std::optional<int> total, std::optional<int> day) {
  std::string text = "[save1]\nFirsttime=0\nProgress=" + std::to_string(code) + "\n";
  // An omitted value leaves its key out of the file altogether, which differs from storing 0.
  if (total) text += "Total=" + std::to_string(*total) + "\n";
  if (day) text += "Day=" + std::to_string(*day) + "\n";
  return text;
}

void start_day(Harness& h) {
  h.tap_after_delay(kMidX, kTrainingY);
  ASSERT_EQ(h.screen(), "training_control");
  h.tap(kMidX, kStartTodayY);  // the overview takes taps at once
  ASSERT_EQ(h.screen(), "set_control");
}

void done(Harness& h) {
  h.tap_after_delay(kMidX, kDoneY);
}

void skip_rest(Harness& h) {
  ASSERT_EQ(h.screen(), "rest_control");
  h.tap_after_delay(kMidX, kContinueY);
  ASSERT_EQ(h.screen(), "set_control");
}

void finish_sets(Harness& h) {
  done(h);
  skip_rest(h);
  done(h);
  skip_rest(h);
  // The third Done leads straight to the rating, with no rest to skip.
  done(h);
  ASSERT_EQ(h.screen(), "feedback_control");
}

void train_to_rating(Harness& h) {
  start_day(h);
  finish_sets(h);
}

namespace {
std::optional<std::string> text_in(const Json& draw, std::string_view font) {
  for (const auto& command : draw) {
    // Sprite commands are passed over before the font is looked at; the first match in draw order
    // wins.
    if (command.contains("text") && command["font"] == font) return command["text"];
  }
  return std::nullopt;
}
}  // namespace

std::optional<std::string> numeral(const Json& draw) {
  return text_in(draw, "font_numeral");
}

std::optional<std::string> body(const Json& draw) {
  return text_in(draw, "font_body");
}

bool draws_sprite(const Json& draw, std::string_view sprite) {
  for (const auto& command : draw) {
    if (command.contains("sprite") && command["sprite"] == sprite) return true;
  }
  return false;
}

int clicks(const std::vector<Json>& events) {
  int count = 0;
  // Any event with a "sound" key counts, whichever sound it names.
  for (const auto& event : events) count += event.contains("sound") ? 1 : 0;
  return count;
}

}  // namespace dravelle::test
