// A platform in front of another: every request of the app goes on to the platform behind it and
// is recorded as a typed event on the way, for the driver's state line and the browser page's
// test contract. It answers nothing itself, so what it wraps is what the app runs on.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "frontends/recording/events.hpp"
#include "platform/platform.hpp"

namespace dravelle {

/// Records every request on its way to the facilities of `inner`.
class RecordingPlatform final : public Sound,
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
  using Event = recorded::Event;

  /// Records in front of `inner`, whose facilities must outlive this one.
  explicit RecordingPlatform(Platform inner) : inner_(inner) {}

  /// The facilities as the runtime takes them: every one of them this recorder.
  [[nodiscard]] Platform platform();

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
  [[nodiscard]] SystemKind kind() const override { return inner_.system.kind(); }
  // Clock
  [[nodiscard]] DateTime now() const override { return inner_.clock.now(); }
  // Random
  int choose(int count) override { return inner_.random.choose(count); }
  // Dialogs
  int prompt_number(std::string_view text, int default_number) override;
  void message_box(std::string_view text) override;
  std::vector<DialogAnswer> take_answers() override { return inner_.dialogs.take_answers(); }
  // Notifications
  void schedule(DateTime at, std::string_view title, std::string_view message,
                std::string_view data) override;
  // Log
  void line(std::string_view text) override;
  // Cues
  void give(Cue cue, std::string_view title, std::string_view message) override;
  // Social
  void init() override;
  [[nodiscard]] SocialStatus status() override { return inner_.social.status(); }
  void login(const std::vector<std::string>& permissions) override;
  GraphRequestId graph_request(std::string_view path, std::string_view method,
                               const GraphFields& fields) override;
  [[nodiscard]] GraphOutcome graph_outcome(GraphRequestId id) override {
    return inner_.social.graph_outcome(id);
  }
  // Ads
  void init(std::string_view banner_unit, std::string_view interstitial_unit) override;
  void add_banner() override;
  void load_interstitial() override;
  [[nodiscard]] InterstitialStatus interstitial_status() override {
    return inner_.ads.interstitial_status();
  }
  void show_interstitial() override;

 private:
  void record(Event event);

  Platform inner_;
  std::deque<Event> events_;
  std::size_t dropped_events_ = 0;
};

}  // namespace dravelle
