/*
 * Runs one app at a time on a platform and view that outlive it. Each launch passes through start,
 * which first ends the previous run.
 */
#include "tools/sim/simulator.hpp"

namespace dravelle {

Simulator::Simulator(std::filesystem::path data_directory, SystemKind system, std::uint32_t seed,
                     Launch launch)
    : data_directory_(std::move(data_directory)), platform_(system, seed) {
  if (launch == Launch::AtOnce) start();
}

Simulator::Simulator(std::filesystem::path data_directory, SystemKind system, std::uint32_t seed,
                     FileSystem& files)
    : data_directory_(std::move(data_directory)), platform_(system, seed), files_(&files) {
  start();
}

Simulator::~Simulator() {
  quit();
}

// As at a window's close: the saves the run still holds get their last try, and what could not
// be saved is said in the log.
void Simulator::quit() {
  // A session launched only when needed may end without ever having had an app.
  if (!app_) return;
  if (const auto message = app_->last_try()) app_->platform().log.line(*message);
}

void Simulator::start() {
  // The old run's last saves must be tried before the new app starts on the same directory, and
  // the reset destroys the old app before the new one is built.
  quit();
  app_.reset();
  save_json_ = SaveJsonCache();
  if (files_ != nullptr) {
    app_ = std::make_unique<App>(view_.platform(), data_directory_, *files_);
  } else {
    app_ = std::make_unique<App>(view_.platform(), data_directory_);
  }
  app_->launch();
}

void Simulator::relaunch() {
  // Cleared before the launch, so that whatever the new app requests while starting stays in the
  // view.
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
  // Taken in its own statement because the evaluation order of call arguments is unspecified.
  auto events = events_json(platform_.take_events());
  return app_state_json(*app_, std::move(events), platform_.take_dropped_events(), save_json_);
}

std::string Simulator::state_line() {
  auto events = events_json(platform_.take_events());
  return app_state_line(*app_, std::move(events), platform_.take_dropped_events(), save_json_);
}

}  // namespace dravelle
