// The platform facilities of the desktop app that stand on SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace dravelle::sdl {

/// The click through SDL audio; without an output it plays nothing. The output is open only
/// while a click plays and for about a second after.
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
