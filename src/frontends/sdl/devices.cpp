/*
 * Takes a snapshot of the environment and the sound device files, then derives from it the SDL
 * driver names to try, in order. Session::current() does all the probing; the two list functions
 * read only the session given.
 */
#include "frontends/sdl/devices.hpp"

#include <cstdlib>
#include <filesystem>

namespace dravelle::sdl {
namespace {

// An unset variable and an empty one both come back as an empty string.
std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool has_alsa_playback() {
  std::error_code ec;
  std::filesystem::directory_iterator it("/dev/snd", ec);
  // A missing or unreadable directory counts as no playback device.
  if (ec) return false;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    // pcmC0D0p: card 0, device 0, playback.
    if (name.starts_with("pcmC") && name.ends_with("p")) return true;
  }
  return false;
}

}  // namespace

Session Session::current() {
  Session session;
  session.video_driver = variable("SDL_VIDEODRIVER");
  session.audio_driver = variable("SDL_AUDIODRIVER");
  session.x11 = !variable("DISPLAY").empty();
  session.wayland = !variable("WAYLAND_DISPLAY").empty();
  session.alsa_playback = has_alsa_playback();
  std::error_code ec;
  // With the error code, a failed lookup gives false instead of throwing.
  session.oss_playback = std::filesystem::exists("/dev/dsp", ec);
  return session;
}

std::vector<std::string> video_drivers(const Session& session) {
  // A driver named in the environment is the sole candidate, with no fallback.
  if (!session.video_driver.empty()) return {session.video_driver};
  std::vector<std::string> drivers;
  if (session.x11) drivers.emplace_back("x11");
  if (session.wayland) drivers.emplace_back("wayland");
  // Empty when neither display variable is set, which leaves the caller nothing to try.
  return drivers;
}

std::vector<std::string> audio_drivers(const Session& session) {
  if (!session.audio_driver.empty()) return {session.audio_driver};
  // The sound servers answer quietly when they are not running; the device drivers are asked
  // only when a device is there.
  std::vector<std::string> drivers{"pulseaudio", "pipewire"};
  if (session.alsa_playback) drivers.emplace_back("alsa");
  if (session.oss_playback) drivers.emplace_back("dsp");
  return drivers;
}

}  // namespace dravelle::sdl
