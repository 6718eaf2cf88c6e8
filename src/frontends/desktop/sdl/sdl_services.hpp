// The platform facilities of the desktop app that stand on SDL.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace dravelle::sdl {

/// The click and the end of a rest through SDL audio; without an output it plays nothing. The
/// output is open only while a sound plays and for about a second after.
class SdlSound final : public Sound {
 public:
  /// Opens the default output of the first of `drivers` that has one; when none does, the app
  /// stays silent and says so in one log line.
  SdlSound(Log& log, const std::vector<std::string>& drivers);
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  void play(std::string_view name) override;

 private:
  bool available_ = false;
  std::vector<std::int16_t> click_;
  std::vector<std::int16_t> rest_over_;
};

/// The desktop's cues: the sound, and while the window is not in front (covered, minimized,
/// another window focused) the window's request for attention and a notification at once
/// through `notices`, the desktop's notifications.
class SdlCues final : public Cues {
 public:
  /// Sends a system notification; false when none was shown.
  using Send = bool (*)(std::string_view title, std::string_view body);
  SdlCues(Sound& sound, SDL_Window* window, Notifications& notices, Clock& clock, Send send)
      : sound_(sound), window_(window), notices_(notices), clock_(clock), send_(send) {}
  void give(Cue cue, std::string_view title, std::string_view message) override;

 private:
  Sound& sound_;
  SDL_Window* window_;
  Notifications& notices_;
  Clock& clock_;
  Send send_;
};

/// Opens links in the browser or the store app through SDL; a failure is logged.
class SdlLinks final : public Links {
 public:
  explicit SdlLinks(Log& log) : log_(log) {}
  void open(LinkRole role) override;

 private:
  Log& log_;
};

/// Keeps the screen awake by turning off SDL's screen saver.
class SdlDisplay final : public Display {
 public:
  void keep_awake() override;
};

/// The system's identity from SDL.
class SdlSystem final : public System {
 public:
  [[nodiscard]] SystemKind kind() const override;
};

/// Log lines through SDL's log, which goes to standard error here and to the system log on a
/// phone.
class SdlLog final : public Log {
 public:
  void line(std::string_view text) override;
};

}  // namespace dravelle::sdl
