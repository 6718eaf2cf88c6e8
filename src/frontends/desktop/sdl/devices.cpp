#include "frontends/desktop/sdl/devices.hpp"

#include <cstdlib>
#include <filesystem>

namespace dravelle::sdl {
namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool has_alsa_playback() {
  std::error_code ec;
  std::filesystem::directory_iterator it("/dev/snd", ec);
  if (ec) return false;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    // pcmC0D0p: card 0, device 0, playback.
    if (name.starts_with("pcmC") && name.ends_with("p")) return true;
  }
  return false;
}

// Where libpipewire connects: PIPEWIRE_REMOTE names the socket, in the runtime folder unless it
// is a full path.
bool has_pipewire_socket() {
  std::string remote = variable("PIPEWIRE_REMOTE");
  if (remote.empty()) remote = "pipewire-0";
  std::filesystem::path socket(remote);
  if (socket.is_relative()) {
    std::string folder = variable("PIPEWIRE_RUNTIME_DIR");
    if (folder.empty()) folder = variable("XDG_RUNTIME_DIR");
    if (folder.empty()) return false;
    socket = std::filesystem::path(folder) / socket;
  }
  std::error_code ec;
  return std::filesystem::exists(socket, ec);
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
  session.oss_playback = std::filesystem::exists("/dev/dsp", ec);
  session.pipewire = has_pipewire_socket();
  return session;
}

std::vector<std::string> video_drivers(const Session& session) {
  if (!session.video_driver.empty()) return {session.video_driver};
  std::vector<std::string> drivers;
  if (session.x11) drivers.emplace_back("x11");
  if (session.wayland) drivers.emplace_back("wayland");
  return drivers;
}

std::vector<std::string> audio_drivers(const Session& session) {
  if (!session.audio_driver.empty()) return {session.audio_driver};
  // PulseAudio's library answers quietly when no server runs; PipeWire's prints its own lines
  // (a missing client.conf, a failed connect), so it is asked only when its socket is there, and
  // the device drivers only when a device is.
  std::vector<std::string> drivers{"pulseaudio"};
  if (session.pipewire) drivers.emplace_back("pipewire");
  if (session.alsa_playback) drivers.emplace_back("alsa");
  if (session.oss_playback) drivers.emplace_back("dsp");
  return drivers;
}

}  // namespace dravelle::sdl
