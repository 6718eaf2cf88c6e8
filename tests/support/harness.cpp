/*
 * Runs the app in a simulator over a folder and reads back what it did. A save file, if given, is
 * written before the simulator is built, so it is already in place when the app is created. Taps
 * go through the simulator, which then steps a frame; the queries read the live controllers,
 * recorded events, last draw list and stored values. The free functions search the JSON that the
 * event and draw queries return.
 */
#include "tests/support/harness.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace dravelle::test {

Harness::Harness(std::optional<std::string_view> save_file, SystemKind system, std::uint32_t seed) {
  // An empty string still counts as a save file and is written; only nullopt skips the write.
  if (save_file) write_file(dir_.save_path(), *save_file);
  sim_ = std::make_unique<Simulator>(dir_.path(), system, seed);
}

Harness::Harness(FileSystem& files, std::optional<std::string_view> save_file) {
  if (save_file) write_file(dir_.save_path(), *save_file);
  sim_ = std::make_unique<Simulator>(dir_.path(), SystemKind::Other, 1, files);
}

void Harness::tap(double x, double y) {
  sim_->tap(x, y);
  sim_->frames(1);
}

void Harness::tap_after_delay(double x, double y) {
  sim_->frames(kInputDelay);
  tap(x, y);
}

std::vector<std::string> Harness::controllers() {
  std::vector<std::string> names;
  for (const Controller* controller : app().runtime().live_controllers()) {
    names.emplace_back(controller->name());
  }
  return names;
}

std::vector<std::string> Harness::screens() {
  std::vector<std::string> names;
  for (const Controller* controller : app().runtime().live_controllers()) {
    if (controller->role() == Role::Screen) names.emplace_back(controller->name());
  }
  return names;
}

std::string Harness::screen() {
  const auto live = screens();
  // EXPECT_EQ records a failure but does not stop the test, so the return must still guard front()
  // against an empty list; with two live screens the first is returned.
  EXPECT_EQ(live.size(), 1u) << "live screens: " << ::testing::PrintToString(live);
  return live.empty() ? std::string() : live.front();
}

std::vector<Json> Harness::events() {
  return events_json(sim_->recorder().take_events());
}

Json Harness::draw() {
  return draw_list_json(app().runtime().last_draw());
}

std::vector<std::string> Harness::texts() {
  std::vector<std::string> out;
  for (const auto& command : draw()) {
    if (command.contains("text")) out.push_back(command["text"].get<std::string>());
  }
  return out;
}

std::optional<std::string> Harness::stored(std::string_view section, std::string_view key) {
  const auto snapshot = app().storage().snapshot();
  if (!snapshot) return std::nullopt;
  const auto s = snapshot->find(std::string(section));
  if (s == snapshot->end()) return std::nullopt;
  const auto k = s->second.find(std::string(key));
  if (k == s->second.end()) return std::nullopt;
  return k->second;
}

std::vector<Json> events_with(const std::vector<Json>& events, std::string_view key) {
  std::vector<Json> out;
  for (const auto& event : events) {
    if (event.contains(key)) out.push_back(event);
  }
  return out;
}

bool draws_text(const Json& draw, std::string_view text) {
  return !find_drawn(draw, text).is_null();
}

Json find_drawn(const Json& draw, std::string_view name) {
  for (const auto& command : draw) {
    // The contains checks come first because indexing a const Json by a missing key is undefined.
    if ((command.contains("text") && command["text"] == name) ||
        (command.contains("sprite") && command["sprite"] == name)) {
      return command;
    }
  }
  // nullptr converts to a JSON null, which draws_text reads as not found.
  return nullptr;
}

}  // namespace dravelle::test
