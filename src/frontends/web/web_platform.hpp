// The platform facilities of the browser build, each through the web platform's own API. Every
// call is also recorded as the headless driver records it, so that the page's test contract
// reports the same events as the driver's state line.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "frontends/headless/headless_platform.hpp"
#include "frontends/shared/ad_overlay.hpp"
#include "frontends/shared/overlays.hpp"
#include "platform/platform.hpp"

namespace dravelle::web {

/// The local wall clock of the browser.
class BrowserClock final : public Clock {
 public:
  [[nodiscard]] DateTime now() const override;
};

/// Every facility but the clock and the adverts, over the page's script and the recorder.
class WebFacilities final : public Sound,
                            public Links,
                            public Display,
                            public System,
                            public Random,
                            public Dialogs,
                            public Notifications,
                            public Log,
                            public Social {
 public:
  /// `banners` shows a reminder inside the page when its time comes while the page is open.
  explicit WebFacilities(frontend::InAppNotifications& banners);

  /// Where every call is recorded as the driver records it.
  [[nodiscard]] HeadlessPlatform& recorder() { return recorder_; }
  /// The recorded calls since the last call, oldest first.
  [[nodiscard]] std::vector<HeadlessPlatform::Event> take_events() {
    return recorder_.take_events();
  }

  /// The page's answer to prompt `id`: the field as typed, answered only when it reads as a
  /// number, or a cancel.
  void prompt_answered(int id, bool confirmed, std::string_view field);
  /// The page's word on share `id`: shared, or not with the reason for the log.
  void share_done(int id, bool shared, std::string_view reason);
  /// A reminder kept from an earlier visit: shown in the page at its time, or at once if past.
  void stored_reminder(DateTime at, std::string_view title, std::string_view message);

  // Sound
  void play(std::string_view name) override;
  // Links
  void open(LinkRole role) override;
  // Display
  void keep_awake() override;
  // System
  [[nodiscard]] SystemKind kind() const override { return recorder_.kind(); }
  // Random
  int choose(int count) override;
  // Dialogs
  int prompt_number(std::string_view text, int default_number) override;
  void message_box(std::string_view text) override;
  std::vector<DialogAnswer> take_answers() override { return recorder_.take_answers(); }
  // Notifications
  void schedule(DateTime at, std::string_view title, std::string_view message,
                std::string_view data) override;
  // Log
  void line(std::string_view text) override;
  // Social: the share sheet needs no login, so the client is authorised from the start.
  void init() override;
  [[nodiscard]] std::string status() override { return "AUTHORISED"; }
  void login(const std::vector<std::string>& permissions) override;
  GraphRequestId graph_request(std::string_view path, std::string_view method,
                               const GraphFields& fields) override;
  [[nodiscard]] GraphOutcome graph_outcome(GraphRequestId id) override;

 private:
  HeadlessPlatform recorder_;
  frontend::InAppNotifications& banners_;
  std::mt19937 random_;
  std::map<GraphRequestId, GraphOutcome> shares_;
  GraphRequestId next_share_ = 1;
};

/// The house adverts, each call recorded as the driver records it.
class RecordedAds final : public DrawnAds {
 public:
  RecordedAds(DrawnAds& ads, HeadlessPlatform& recorder) : ads_(ads), recorder_(recorder) {}

  void init(std::string_view banner_unit, std::string_view interstitial_unit) override {
    recorder_.init(banner_unit, interstitial_unit);
    ads_.init(banner_unit, interstitial_unit);
  }
  void add_banner() override {
    recorder_.add_banner();
    ads_.add_banner();
  }
  void load_interstitial() override {
    recorder_.load_interstitial();
    ads_.load_interstitial();
  }
  [[nodiscard]] std::string interstitial_status() override { return ads_.interstitial_status(); }
  void show_interstitial() override {
    recorder_.show_interstitial();
    ads_.show_interstitial();
  }
  [[nodiscard]] bool banner_visible() const override { return ads_.banner_visible(); }
  [[nodiscard]] bool interstitial_visible() const override { return ads_.interstitial_visible(); }
  void close_interstitial() override { ads_.close_interstitial(); }
  void tick() override { ads_.tick(); }

 private:
  DrawnAds& ads_;
  HeadlessPlatform& recorder_;
};

}  // namespace dravelle::web
