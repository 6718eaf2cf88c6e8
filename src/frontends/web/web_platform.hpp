// The platform facilities of the browser build, each through the web platform's own API by way
// of the page's script. The shell records them in front, as the driver's state line reports.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frontends/shared/overlays.hpp"
#include "frontends/shell/shell.hpp"
#include "platform/platform.hpp"

namespace dravelle::web {

/// The local wall clock of the browser.
class BrowserClock final : public Clock {
 public:
  [[nodiscard]] DateTime now() const override;
};

/// Every facility of the page but the clock and the random choices.
class PageServices final : public Sound,
                           public Links,
                           public Display,
                           public System,
                           public Dialogs,
                           public Notifications,
                           public Log,
                           public Social,
                           public Cues {
 public:
  /// `banners` shows a reminder inside the page when its time comes while the page is open.
  explicit PageServices(frontend::InAppNotifications& banners);

  /// The facilities as the shell takes them, with `clock` and `random` beside them.
  [[nodiscard]] frontend::Services services(Clock& clock, Random& random);

  /// The page's answer to prompt `id`: the field as typed, answered only when it reads as a
  /// number, or a cancel.
  void prompt_answered(int id, bool confirmed, std::string_view field);
  /// The page's word on share `id`: shared or not. True when it settled a share under way.
  bool share_done(int id, bool shared);
  /// A reminder kept from an earlier visit: shown in the page at its time, or at once if past.
  void stored_reminder(DateTime at, std::string_view title, std::string_view message);

  // Sound
  void play(std::string_view name) override;
  // Links
  void open(LinkRole role) override;
  // Display
  void keep_awake() override;
  // System
  [[nodiscard]] SystemKind kind() const override { return system_; }
  // Dialogs
  int prompt_number(std::string_view text, int default_number) override;
  void message_box(std::string_view text) override;
  std::vector<DialogAnswer> take_answers() override;
  // Notifications
  void schedule(DateTime at, std::string_view title, std::string_view message,
                std::string_view data) override;
  // Log
  void line(std::string_view text) override;
  // Cues: the page's sound and vibration as its menu allows, a notification while it is hidden.
  void give(Cue cue, std::string_view title, std::string_view message) override;
  // Social: the share sheet needs no login, so the client is authorised from the start.
  void init() override {}
  [[nodiscard]] SocialStatus status() override { return SocialStatus::of(SocialState::Authorised); }
  void login(const std::vector<std::string>&) override {}
  GraphRequestId graph_request(std::string_view path, std::string_view method,
                               const GraphFields& fields) override;
  [[nodiscard]] GraphOutcome graph_outcome(GraphRequestId id) override;

 private:
  SystemKind system_;
  frontend::InAppNotifications& banners_;
  int next_prompt_ = 1;
  std::optional<int> open_prompt_;  // the one the page shows; a new prompt replaces it
  std::vector<DialogAnswer> answers_;
  std::map<GraphRequestId, GraphOutcome> shares_;
  GraphRequestId next_share_ = 1;
};

}  // namespace dravelle::web
