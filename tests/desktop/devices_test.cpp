// Which video and audio drivers the desktop app asks SDL for, from what the session offers.
#include <gtest/gtest.h>

#include "frontends/sdl/devices.hpp"

namespace dravelle::sdl {
namespace {

using Drivers = std::vector<std::string>;

TEST(DevicesTest, VideoOnlyWhereADisplayCanAnswer) {
  struct Row {
    const char* name;
    const char* chosen;  // SDL_VIDEODRIVER
    bool x11;
    bool wayland;
    Drivers drivers;
  };
  const Row rows[] = {
      {"no display at all", "", false, false, {}},
      {"an X display", "", true, false, {"x11"}},
      {"a Wayland display", "", false, true, {"wayland"}},
      {"both, X first as SDL prefers", "", true, true, {"x11", "wayland"}},
      {"the user's choice alone", "offscreen", true, false, {"offscreen"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Session session;
    session.video_driver = row.chosen;
    session.x11 = row.x11;
    session.wayland = row.wayland;
    EXPECT_EQ(video_drivers(session), row.drivers);
  }
}

TEST(DevicesTest, AudioAsksDeviceDriversOnlyWhenADeviceIsThere) {
  struct Row {
    const char* name;
    const char* chosen;  // SDL_AUDIODRIVER
    bool alsa;
    bool oss;
    Drivers drivers;
  };
  const Row rows[] = {
      {"no card: the sound servers only", "", false, false, {"pulseaudio", "pipewire"}},
      {"an ALSA playback device", "", true, false, {"pulseaudio", "pipewire", "alsa"}},
      {"an OSS device", "", false, true, {"pulseaudio", "pipewire", "dsp"}},
      {"the user's choice alone", "dummy", true, false, {"dummy"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Session session;
    session.audio_driver = row.chosen;
    session.alsa_playback = row.alsa;
    session.oss_playback = row.oss;
    EXPECT_EQ(audio_drivers(session), row.drivers);
  }
}

}  // namespace
}  // namespace dravelle::sdl
