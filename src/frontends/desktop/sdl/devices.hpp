// Which of SDL's video and audio drivers the desktop app tries, from what the session offers. SDL
// on its own falls back to drivers that show nothing (offscreen) and asks sound libraries that
// print pages of errors when there is no card; the app asks only where something can answer.
#pragma once

#include <string>
#include <vector>

namespace dravelle::sdl {

/// What the app can see of the session before it asks SDL for anything.
struct Session {
  std::string video_driver;    // SDL_VIDEODRIVER, as the user set it
  std::string audio_driver;    // SDL_AUDIODRIVER, as the user set it
  bool x11 = false;            // DISPLAY is set
  bool wayland = false;        // WAYLAND_DISPLAY is set
  bool alsa_playback = false;  // a playback device under /dev/snd
  bool oss_playback = false;   // /dev/dsp exists
  bool pipewire = false;       // a PipeWire server's socket is there

  /// The session of this process.
  [[nodiscard]] static Session current();
};

/// The video drivers to try in order; none when there is no display to open. A driver the user
/// names is tried alone.
[[nodiscard]] std::vector<std::string> video_drivers(const Session& session);

/// The audio drivers to try in order; none leaves the app silent. A driver the user names is
/// tried alone.
[[nodiscard]] std::vector<std::string> audio_drivers(const Session& session);

}  // namespace dravelle::sdl
