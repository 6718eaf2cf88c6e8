/*
 * Gives the shell a front end that runs on counted frames: the pump moves the clock on and
 * delivers taps, the services tell the time from that count, and the painter measures text by
 * fixed sizes.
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

frontend::Services NullServices::services() {
  return frontend::Services{*this, *this, *this, *this, *this, *this, *this, *this};
}

DateTime NullServices::now() const {
  const DateTime start = from_civil(CivilTime{2026, 1, 1, 9, 0, 0.0});
  // kFramesPerSecond frames add one second, which is 1/86400 of a day.
  return DateTime{start.days + static_cast<double>(frame_) / (kFramesPerSecond * 86'400.0)};
}

bool NullPump::pump(int /*wait_ms*/, frontend::FrameLoop& loop) {
  // No waiting: each look for events is the next frame's.
  if (started_) ++now_;
  started_ = true;
  services_.set_frame(now_);
  for (const ScriptedTap& scripted : taps_) {
    if (scripted.frame == now_) loop.tap(scripted.tap);
  }
  // With frames_ at 3 the calls see frames 0, 1 and 2 and return true, true, false. started_ keeps
  // the first call at frame 0.
  return now_ + 1 < frames_;
}

NullFrontEnd::NullFrontEnd(const std::filesystem::path& data_directory,
                           frontend::Recording recording) {
  shell.assemble(services.services(), data_directory, disk, kTicksPerSecond, recording);
  shell.launch();
}

void NullFrontEnd::run(std::vector<ScriptedTap> taps, std::uint64_t frames) {
  NullPump pump(services, std::move(taps), frames);
  shell.run(pump);
  presented = pump.presented();
}

}  // namespace dravelle::null
