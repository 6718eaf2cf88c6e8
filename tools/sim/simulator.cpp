/*
 * Owns one run of the app at a time, in front of a headless platform and a recorder that outlive
 * it, and swaps that run for a new one on relaunch. Frames and state reads use the app without a
 * null check, so a session made with a delayed launch must be launched first.
 */
#include "tools/sim/simulator.hpp"

#include <algorithm>

namespace dravelle {

Simulator::Simulator(std::filesystem::path data_directory, SystemKind system, std::uint32_t seed,
                     Launch launch)
    : data_directory_(std::move(data_directory)), platform_(system, seed) {
  if (launch == Launch::AtOnce) start();
}

Simulator::Simulator(std::filesystem::path data_directory, SystemKind system, std::uint32_t seed,
                     FileSystem& files)
    : data_directory_(std::move(data_directory)), platform_(system, seed), files_(files) {
  start();
}

Simulator::~Simulator() {
  quit();
}

// As at a window's close: the saves the run still holds get their last try, and what could not
// be saved is said in the log.
void Simulator::quit() {
  if (!app_) return;
  if (const auto message = app_->last_try()) app_->platform().log.line(*message);
}

// The old run gets its last save and is destroyed before the new App is built, so the two never
// use the data directory together; assigning alone would build the new one first.
void Simulator::start() {
  quit();
  app_.reset();
  save_json_ = SaveJsonCache();
  app_ = std::make_unique<App>(recorder_.platform(), data_directory_, files_);
  app_->launch();
}

void Simulator::relaunch() {
  // Reset before the launch, so that what the app asks for while starting lands in the new
  // overlays and is not wiped.
  view_.relaunched();
  start();
}

void Simulator::frames(int count) {
  for (int i = 0; i < count; ++i) {
    view_.frame();
    app_->runtime().step();
    platform_.advance_frame();
  }
}

Simulator::Json Simulator::state() {
  // Taken in its own statement because function arguments have no fixed order, and the dropped
  // count must be read after the events.
  auto events = events_json(recorder_.take_events());
  return app_state_json(*app_, std::move(events), recorder_.take_dropped_events(), save_json_);
}

std::string Simulator::state_line() {
  auto events = events_json(recorder_.take_events());
  return app_state_line(*app_, std::move(events), recorder_.take_dropped_events(), save_json_);
}

const std::vector<std::string>& Simulator::state_fields() {
  static const std::vector<std::string> fields{"frame", "room", "controllers", "globals",
                                               "save",  "draw", "events",      "events_dropped"};
  return fields;
}

std::string Simulator::state_line(const std::vector<std::string>& fields) {
  Json whole = state();
  Json part = Json::object();
  for (auto& item : whole.items()) {
    if (std::find(fields.begin(), fields.end(), item.key()) != fields.end()) {
      part[item.key()] = std::move(item.value());
    }
  }
  return dump_line(part);
}

}  // namespace dravelle
