// A platform that runs without a display: it records every request as a typed event, answers
// prompts when told to, and keeps a fake clock that the driver moves on frame by frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/frame_rate.hpp"
#include "platform/platform.hpp"

namespace dravelle {

/// What the headless platform records, one type for each request the app makes of it.
namespace headless {
/// A sound was played.
struct SoundPlayed {
  std::string name;
};
/// A link was opened.
struct LinkOpened {
  LinkRole role;
};
/// The display was asked to stay awake.
struct KeptAwake {};
/// A number prompt was opened.
struct PromptOpened {
  int id = 0;
  std::string text;
  int default_number = 0;
};
/// A message box was shown.
struct MessageShown {
  std::string text;
};
/// A local notification was scheduled.
struct NotificationScheduled {
  DateTime at;
  std::string title;
  std::string message;
  std::string data;
};
/// A line went to the debug log.
struct LogLine {
  std::string text;
};
/// The social client was set up.
struct SocialInitialised {};
/// A social login was started.
struct SocialLogin {
  std::vector<std::string> permissions;
};
/// A Graph request was sent.
struct GraphRequested {
  std::string path;
  std::string method;
  GraphFields fields;
};
/// The advertising client was set up.
struct AdsInitialised {
  std::string banner_unit;
  std::string interstitial_unit;
};
/// The banner was added.
struct BannerAdded {};
/// An interstitial started loading.
struct InterstitialLoading {};
/// The interstitial was shown.
struct InterstitialShown {};

/// One recorded request.
using Event =
    std::variant<SoundPlayed, LinkOpened, KeptAwake, PromptOpened, MessageShown,
                 NotificationScheduled, LogLine, SocialInitialised, SocialLogin, GraphRequested,
                 AdsInitialised, BannerAdded, InterstitialLoading, InterstitialShown>;
}  // namespace headless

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
                               public Ads {
 public:
  using Event = headless::Event;

  HeadlessPlatform(SystemKind system, std::uint32_t seed);

  /// The facilities as the runtime takes them.
  [[nodiscard]] Platform platform();

  // Driver controls.
  /// Sets the local date-time.
  void set_clock(DateTime now);
  /// Moves the clock on by one frame, 1/30 s.
  void advance_frame();
  /// Confirms the open prompt with `number`; the answer arrives in the next frame. False when no
  /// prompt is open.
  bool answer_prompt(int number);
  /// Cancels the open prompt. False when no prompt is open.
  bool cancel_prompt();
  /// The id of the prompt waiting for an answer, if any.
  [[nodiscard]] std::optional<int> open_prompt() const { return open_prompt_; }
  /// What the social client reports from now on.
  void set_social_status(std::string status) { social_status_ = std::move(status); }
  /// The outcome of the next Graph request only; later ones succeed again unless told otherwise.
  void set_next_graph_outcome(GraphOutcome outcome) { next_graph_outcome_ = outcome; }
  /// What the advertising client reports from now on.
  void set_ads_status(std::string status) { ads_status_ = std::move(status); }
  /// Everything recorded since the last call, in order: the newest kMaxEvents of it.
  [[nodiscard]] std::vector<Event> take_events();
  /// How many older events were dropped since the last call, to keep the newest kMaxEvents.
  [[nodiscard]] std::size_t take_dropped_events() { return std::exchange(dropped_events_, 0); }
  /// Most events kept between two take_events(): a script that never asks for its state must not
  /// fill the memory (a million taps are a million clicks).
  static constexpr std::size_t kMaxEvents = 10'000;

  // Sound
  void play(std::string_view name) override;
  // Links
  void open(LinkRole role) override;
  // Display
  void keep_awake() override;
  // System
  [[nodiscard]] SystemKind kind() const override { return system_; }
  // Clock
  [[nodiscard]] DateTime now() const override;
  // Random
  int choose(int count) override;
  // Dialogs
  int prompt_number(std::string_view text, int default_number) override;
  void message_box(std::string_view text) override;
  std::vector<DialogAnswer> take_answers() override;
  // Notifications
  void schedule(DateTime at, std::string_view title, std::string_view message,
                std::string_view data) override;
  // Log
  void line(std::string_view text) override;
  // Social
  void init() override;
  [[nodiscard]] std::string status() override { return social_status_; }
  void login(const std::vector<std::string>& permissions) override;
  GraphRequestId graph_request(std::string_view path, std::string_view method,
                               const GraphFields& fields) override;
  [[nodiscard]] GraphOutcome graph_outcome(GraphRequestId id) override;
  // Ads
  void init(std::string_view banner_unit, std::string_view interstitial_unit) override;
  void add_banner() override;
  void load_interstitial() override;
  [[nodiscard]] std::string interstitial_status() override { return ads_status_; }
  void show_interstitial() override;

 private:
  void record(Event event) {
    if (events_.size() == kMaxEvents) {
      events_.pop_front();
      ++dropped_events_;
    }
    events_.push_back(std::move(event));
  }

  SystemKind system_;
  std::mt19937 random_;
  static constexpr double kTicksPerDay = kFramesPerSecond * 86'400.0;
  std::int64_t ticks_ = 0;  // frames of 1/30 s since the epoch
  int next_dialog_id_ = 1;
  std::optional<int> open_prompt_;
  std::vector<DialogAnswer> answers_;
  std::string social_status_ = "IDLE";
  std::string ads_status_ = "Loading";
  GraphOutcome next_graph_outcome_ = GraphOutcome::Succeeded;
  std::vector<GraphOutcome> graph_outcomes_;  // by request id - 1
  std::deque<Event> events_;
  std::size_t dropped_events_ = 0;
};

}  // namespace dravelle
