// The null front end: the template a new front end starts from, as raylib keeps its template
// platform compiling. It is the three things every front end writes, each doing nothing a user
// could see: a painter that draws nowhere, services that play, open and show nothing, and an
// event pump that delivers scripted taps on a counter of frames. The shell does the rest, so it
// runs the whole app headless and is tested like any front end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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

/// The front end's facilities: nothing played, opened or kept awake; a clock that the pump moves
/// on one frame at a time; the first of every choice; the log kept; a social client that is off,
/// as in a build without a Facebook app id.
class NullServices final : public Sound,
                           public Links,
                           public Display,
                           public System,
                           public Clock,
                           public Random,
                           public Log,
                           public Social {
 public:
  /// The services as the shell takes them.
  [[nodiscard]] frontend::Services services();
  /// Sets the clock to `frame` frames after its start, 09:00 on 1 January 2026.
  void set_frame(std::uint64_t frame) { frame_ = frame; }
  /// Every log line so far.
  [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }

  void play(std::string_view) override {}
  void open(LinkRole) override {}
  void keep_awake() override {}
  [[nodiscard]] SystemKind kind() const override { return SystemKind::Other; }
  [[nodiscard]] DateTime now() const override;
  int choose(int) override { return 0; }
  void line(std::string_view text) override { lines_.emplace_back(text); }
  void init() override {}
  [[nodiscard]] SocialStatus status() override { return SocialStatus::of(SocialState::Denied); }
  void login(const std::vector<std::string>&) override {}
  GraphRequestId graph_request(std::string_view, std::string_view, const GraphFields&) override {
    return 0;
  }
  [[nodiscard]] GraphOutcome graph_outcome(GraphRequestId) override { return GraphOutcome::Failed; }

 private:
  std::uint64_t frame_ = 0;
  std::vector<std::string> lines_;
};

/// A tap the pump delivers, in layout units, at a frame counted from 0.
struct ScriptedTap {
  std::uint64_t frame = 0;
  Tap tap;
};

/// A counter of frames as the clock, one frame for each look for events, and the scripted taps
/// as the events; it quits after a given number of frames.
class NullPump final : public frontend::EventPump {
 public:
  NullPump(NullServices& services, std::vector<ScriptedTap> taps, std::uint64_t frames)
      : services_(services), taps_(std::move(taps)), frames_(frames) {}

  [[nodiscard]] std::uint64_t now() override { return now_; }
  bool pump(int wait_ms, frontend::FrameLoop& loop) override;
  void present(bool) override { ++presented_; }

  /// Frames the shell presented: those whose picture changed.
  [[nodiscard]] std::size_t presented() const { return presented_; }

 private:
  NullServices& services_;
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
  NullServices services;
  PosixFileSystem disk;
  frontend::Shell shell{painter};
  std::size_t presented = 0;  ///< frames presented by the last run()
};

}  // namespace dravelle::null
