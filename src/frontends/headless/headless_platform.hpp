// A platform that runs without a display: a fake clock that the driver moves on frame by frame,
// prompts answered when told to, client statuses as the script sets them, and nothing shown or
// played. What the app asks of it is recorded in front of it (frontends/recording). The tests,
// the driver and the null front end all run on it: one do-nothing platform.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/frame_rate.hpp"
#include "platform/platform.hpp"

namespace dravelle {

/// All platform facilities, headless. One instance serves every run of a driver session.
class HeadlessPlatform final : public Sound,
                               public Links,
                               public Display,
                               public System,
                               public Clock,
                               public Random,
                               public Dialogs,
                               public Notifications,
                               public Log,
                               public Social,
                               public Ads,
                               public Cues {
 public:
  HeadlessPlatform(SystemKind system, std::uint32_t seed);

  /// The facilities as the runtime takes them.
  [[nodiscard]] Platform platform();

  // Driver controls.
  /// Sets the local date-time.
  void set_clock(DateTime now);
  /// Moves the clock on by `frames` frames, 1/30 s each.
  void advance_frame(std::uint64_t frames = 1);
  /// Confirms the open prompt with `number`; the answer arrives in the next frame. False when no
  /// prompt is open.
  bool answer_prompt(int number);
  /// Cancels the open prompt. False when no prompt is open.
  bool cancel_prompt();
  /// The id of the prompt waiting for an answer, if any.
  [[nodiscard]] std::optional<int> open_prompt() const { return open_prompt_; }
  /// What the social client reports from now on.
  void set_social_status(SocialStatus status) { social_status_ = std::move(status); }
  /// The same, in the state's own name.
  void set_social_status(SocialState state) { social_status_ = SocialStatus::of(state); }
  /// The outcome of the next Graph request only; later ones succeed again unless told otherwise.
  void set_next_graph_outcome(GraphOutcome outcome) { next_graph_outcome_ = outcome; }
  /// What the advertising client reports from now on.
  void set_ads_status(InterstitialStatus status) { ads_status_ = status; }

  // Sound, Links, Display: nothing to play, open or keep awake.
  void play(std::string_view) override {}
  void open(LinkRole) override {}
  void keep_awake() override {}
  // System
  [[nodiscard]] SystemKind kind() const override { return system_; }
  // Clock
  [[nodiscard]] DateTime now() const override;
  // Random
  int choose(int count) override;
  // Dialogs
  int prompt_number(std::string_view text, int default_number) override;
  void message_box(std::string_view) override {}
  std::vector<DialogAnswer> take_answers() override;
  // Notifications
  void schedule(DateTime, std::string_view, std::string_view, std::string_view) override {}
  // Log
  void line(std::string_view) override {}
  // Cues: nothing to play or show.
  void give(Cue, std::string_view, std::string_view) override {}
  // Social
  void init() override {}
  [[nodiscard]] SocialStatus status() override { return social_status_; }
  void login(const std::vector<std::string>&) override {}
  GraphRequestId graph_request(std::string_view path, std::string_view method,
                               const GraphFields& fields) override;
  [[nodiscard]] GraphOutcome graph_outcome(GraphRequestId id) override;
  // Ads
  void init(std::string_view, std::string_view) override {}
  void add_banner() override {}
  void load_interstitial() override {}
  [[nodiscard]] InterstitialStatus interstitial_status() override { return ads_status_; }
  void show_interstitial() override {}

 private:
  SystemKind system_;
  std::mt19937 random_;
  static constexpr double kTicksPerDay = kFramesPerSecond * 86'400.0;
  std::int64_t ticks_ = 0;  // frames of 1/30 s since the epoch
  int next_dialog_id_ = 1;
  std::optional<int> open_prompt_;
  std::vector<DialogAnswer> answers_;
  SocialStatus social_status_ = SocialStatus::of(SocialState::Idle);
  InterstitialStatus ads_status_ = InterstitialStatus::Loading;
  GraphOutcome next_graph_outcome_ = GraphOutcome::Succeeded;
  std::vector<GraphOutcome> graph_outcomes_;  // by request id - 1
};

}  // namespace dravelle
