// Which video and audio drivers the desktop app asks SDL for, from what the session offers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontends/desktop/sdl/devices.hpp"

namespace dravelle::sdl {
namespace {

using Drivers = std::vector<std::string>;

// The session is filled in by hand, so the answer depends on the row and not on the machine
// running the test. The lists are compared with their order, which is why "x11" before "wayland"
// matters in the fourth row.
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

// Without a choice, "pulseaudio" leads each list and the others follow in the order PipeWire,
// ALSA, OSS, each only if its flag is set. A choice replaces the whole list: "dummy" stands alone
// although the PipeWire and ALSA flags are both true.
TEST(DevicesTest, AudioAsksDeviceDriversOnlyWhenADeviceIsThere) {
  struct Row {
    const char* name;
    const char* chosen;  // SDL_AUDIODRIVER
    bool pipewire;
    bool alsa;
    bool oss;
    Drivers drivers;
  };
  const Row rows[] = {
      {"no server, no card: PulseAudio only", "", false, false, false, {"pulseaudio"}},
      {"a PipeWire socket", "", true, false, false, {"pulseaudio", "pipewire"}},
      {"an ALSA playback device", "", true, true, false, {"pulseaudio", "pipewire", "alsa"}},
      {"an OSS device", "", false, false, true, {"pulseaudio", "dsp"}},
      {"the user's choice alone", "dummy", true, true, false, {"dummy"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Session session;
    session.audio_driver = row.chosen;
    session.pipewire = row.pipewire;
    session.alsa_playback = row.alsa;
    session.oss_playback = row.oss;
    EXPECT_EQ(audio_drivers(session), row.drivers);
  }
}

// PipeWire's library prints lines of its own when it finds no server, so the session looks for
// the socket where the library would connect.
TEST(DevicesTest, PipeWireIsSeenOnlyWhereItsSocketIs) {
  // The process id in the name keeps two runs at the same time out of each other's folder.
  const std::filesystem::path runtime =
      std::filesystem::temp_directory_path() / ("dravelle-devices-" + std::to_string(::getpid()));
  std::filesystem::create_directories(runtime);
  // Plain files take the place of sockets here, so the rows that expect true hold only while the
  // lookup goes by the path and does not ask for a real socket.
  std::ofstream(runtime / "pipewire-0").put('\n');
  std::ofstream(runtime / "other-socket").put('\n');
  struct Row {
    const char* name;
    const char* runtime_dir;      // PIPEWIRE_RUNTIME_DIR
    const char* xdg_runtime_dir;  // XDG_RUNTIME_DIR
    std::string remote;           // PIPEWIRE_REMOTE
    bool seen;
  };
  // The rows below keep pointers into this string, so it has to live, unchanged, until the loop is
  // done.
  const std::string dir = runtime.string();
  const Row rows[] = {
      {"no runtime folder", nullptr, nullptr, "", false},
      {"the default socket in XDG_RUNTIME_DIR", nullptr, dir.c_str(), "", true},
      {"PIPEWIRE_RUNTIME_DIR comes first", "/nonexistent", dir.c_str(), "", false},
      {"a runtime folder without the socket", nullptr, "/nonexistent", "", false},
      {"a remote named in the folder", nullptr, dir.c_str(), "other-socket", true},
      {"a remote that is not there", nullptr, dir.c_str(), "pipewire-9", false},
      {"a remote given as a full path", nullptr, nullptr, dir + "/other-socket", true},
  };
  // Null and "" both unset the variable, so a row with an empty remote tests the default name
  // "pipewire-0" and not an empty PIPEWIRE_REMOTE.
  const auto set = [](const char* name, const char* value) {
    if (value == nullptr || *value == '\0') {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    set("PIPEWIRE_RUNTIME_DIR", row.runtime_dir);
    set("XDG_RUNTIME_DIR", row.xdg_runtime_dir);
    set("PIPEWIRE_REMOTE", row.remote.c_str());
    // The session is taken anew after the three variables are set, so each row is judged by its
    // own environment. In the third row "/nonexistent" wins although XDG_RUNTIME_DIR does hold the
    // socket: there is no falling back.
    EXPECT_EQ(Session::current().pipewire, row.seen);
  }
  std::filesystem::remove_all(runtime);
}

}  // namespace
}  // namespace dravelle::sdl
