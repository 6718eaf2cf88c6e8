/*
 * Drives the shell by a frame counter instead of real time. Each pump() moves the counter and the
 * services' clock together, then hands over the taps due at that frame.
 */
#include "frontends/null/null_frontend.hpp"

#include <utility>

namespace dravelle::null {

double NullPainter::width(Font, std::string_view line) const {
  return 10.0 * static_cast<double>(line.size());
}

double NullPainter::line_height(Font) const {
  return 30;
}

bool NullPump::pump(int /*wait_ms*/, frontend::FrameLoop& loop) {
  // No waiting: each look for events is the next frame's.
  if (started_) {
    // Skipped on the first call, so that taps scripted for frame 0 are delivered.
    ++now_;
    services_.advance_frame();
  }
  started_ = true;
  for (const ScriptedTap& scripted : taps_) {
    if (scripted.frame == now_) loop.tap(scripted.tap);
  }
  // False on the last frame: with three frames, counter values 0 and 1 go on and 2 stops.
  return now_ + 1 < frames_;
}

NullFrontEnd::NullFrontEnd(const std::filesystem::path& data_directory,
                           frontend::Recording recording) {
  services.set_social_status(SocialState::Denied);
  const frontend::Services quiet{services, services, services, services,
                                 services, services, services, services};
  shell.assemble(quiet, data_directory, disk, kTicksPerSecond, recording);
  shell.launch();
}

void NullFrontEnd::run(std::vector<ScriptedTap> taps, std::uint64_t frames) {
  NullPump pump(services, std::move(taps), frames);
  shell.run(pump);
  presented = pump.presented();
}

}  // namespace dravelle::null
