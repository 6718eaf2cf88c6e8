/*
 * Wires the painter, the front end's services and the app into one frame loop. assemble() must run
 * before paint() or run(), which dereference the loop it creates; run() starts the loop but does
 * not launch the app.
 */
#include "frontends/shell/shell.hpp"

#include "frontends/shared/house_ads.hpp"

namespace dravelle::frontend {

Shell::Shell(Painter& painter)
    : painter_(painter), ads_(make_house_ads()), overlays_(painter, ads_.get()) {}

void Shell::assemble(const Services& services, const std::filesystem::path& data_directory,
                     FileSystem& files, std::uint64_t ticks_per_second, Recording recording) {
  if (services.cues == nullptr) sound_cues_.emplace(services.sound);
  const Platform platform{
      services.sound,
      services.links,
      services.display,
      services.system,
      services.clock,
      services.random,
      services.dialogs != nullptr ? *services.dialogs : overlays_.dialogs(),
      services.notifications != nullptr ? *services.notifications : overlays_.notifications(),
      services.log,
      services.social,
      *ads_,
      services.cues != nullptr ? *services.cues : *sound_cues_};
  // The recorder is built over the finished platform and the app is then given the recorder's, so
  // this has to precede the App.
  if (recording == Recording::On) recorder_.emplace(platform);
  app_ = std::make_unique<App>(recorder_ ? recorder_->platform() : platform, data_directory, files);
  loop_ = std::make_unique<FrameLoop>(app_->runtime(), overlays_, ticks_per_second);
}

void Shell::paint() {
  painter_.clear();
  if (!overlays_.covers_app()) {
    // The band is held for the screens alone and released before the overlays are drawn.
    painter_.hold(loop_->pressed_band());
    painter_.draw(loop_->screens());
    painter_.hold(std::nullopt);
  }
  painter_.draw(loop_->overlays());
}

void Shell::run(EventPump& pump) {
  loop_->start(pump.now());
  for (bool running = true; running;) {
    running = pump.pump(loop_->wait_ms(pump.now()), *loop_);
    // After pump() returns false the body still finishes, so one last frame may be presented.
    if (!loop_->advance(pump.now())) continue;
    paint();
    pump.present(loop_->take_whole());
  }
}

}  // namespace dravelle::frontend
