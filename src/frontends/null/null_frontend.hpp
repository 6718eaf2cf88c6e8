// The null front end: the template a new front end starts from, as raylib keeps its template
// platform compiling. It is the three things every front end writes, each doing nothing a user
// could see: a painter that draws nowhere, services that play, open and show nothing (the
// headless platform that the driver and the tests run on), and an event pump that delivers
// scripted taps on a counter of frames. The shell does the rest, so it runs the whole app
// headless and is tested like any front end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frontends/headless/headless_platform.hpp"
#include "frontends/shell/shell.hpp"
#include "platform/platform.hpp"
#include "platform/runtime.hpp"
#include "storage/file_system.hpp"

namespace dravelle::null {

/// Draws nowhere; measures every character as 10 units wide and every line as 30 high.
class NullPainter final : public frontend::Painter {
 public:
  void clear() override { ++frames_; }
  void draw(const DrawList& draw) override { commands_ += draw.commands().size(); }
  [[nodiscard]] double width(Font font, std::string_view line) const override;
  [[nodiscard]] double line_height(Font font) const override;

  /// Frames painted so far.
  [[nodiscard]] std::size_t frames() const { return frames_; }
  /// Draw commands painted so far, over all frames.
  [[nodiscard]] std::size_t commands() const { return commands_; }

 private:
  std::size_t frames_ = 0;
  std::size_t commands_ = 0;
};

/// A tap the pump delivers, in layout units, at a frame counted from 0.
struct ScriptedTap {
  std::uint64_t frame = 0;
  Tap tap;
};

/// A counter of frames as the clock, one frame for each look for events, and the scripted taps
/// as the events; it moves the services' clock on with it and quits after a given number of
/// frames.
class NullPump final : public frontend::EventPump {
 public:
  NullPump(HeadlessPlatform& services, std::vector<ScriptedTap> taps, std::uint64_t frames)
      : services_(services), taps_(std::move(taps)), frames_(frames) {}

  [[nodiscard]] std::uint64_t now() override { return now_; }
  bool pump(int wait_ms, frontend::FrameLoop& loop) override;
  void present(bool) override { ++presented_; }

  /// Frames the shell presented: those whose picture changed.
  [[nodiscard]] std::size_t presented() const { return presented_; }

 private:
  HeadlessPlatform& services_;
  std::vector<ScriptedTap> taps_;
  std::uint64_t frames_;
  std::uint64_t now_ = 0;
  bool started_ = false;
  std::size_t presented_ = 0;
};

/// The null front end wired as a main would wire it: its save file in `data_directory`.
class NullFrontEnd {
 public:
  /// The frame counter's rate: one tick a frame.
  static constexpr std::uint64_t kTicksPerSecond = kFramesPerSecond;

  explicit NullFrontEnd(const std::filesystem::path& data_directory,
                        frontend::Recording recording = frontend::Recording::Off);

  /// Runs the app for `frames` frames, delivering `taps` on the way.
  void run(std::vector<ScriptedTap> taps, std::uint64_t frames);

  NullPainter painter;
  /// Nothing played, opened or kept awake; a clock that the pump moves on one frame at a time
  /// from 09:00 on 1 January 2026; seeded choices; a social client that is off, as in a build
  /// without a Facebook app id.
  HeadlessPlatform services{SystemKind::Other, 1};
  PosixFileSystem disk;
  frontend::Shell shell{painter};
  std::size_t presented = 0;  ///< frames presented by the last run()
};

}  // namespace dravelle::null
