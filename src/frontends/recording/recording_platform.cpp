/*
 * Each request is turned into an event that owns copies of its texts, then passed with its
 * original arguments to the matching facility behind. The events collect in one bounded queue that
 * all facilities share, so their order across sound, dialogs, social and the rest is kept.
 * take_events() empties that queue, while the count of dropped events is taken separately.
 */
#include "frontends/recording/recording_platform.hpp"

#include <iterator>

namespace dravelle {

using namespace recorded;

Platform RecordingPlatform::platform() {
  return Platform{*this, *this, *this, *this, *this, *this,
                  *this, *this, *this, *this, *this, *this};
}

std::vector<RecordingPlatform::Event> RecordingPlatform::take_events() {
  std::vector<Event> events(std::make_move_iterator(events_.begin()),
                            std::make_move_iterator(events_.end()));
  // The moved-from events still occupy the queue, so it has to be emptied for the next batch to
  // start fresh.
  events_.clear();
  return events;
}

void RecordingPlatform::record(Event event) {
  // At the limit the oldest event makes room for the new one: after 10,003 requests with no take,
  // the first three are gone and the dropped count is 3.
  if (events_.size() == kMaxEvents) {
    events_.pop_front();
    ++dropped_events_;
  }
  events_.push_back(std::move(event));
}

void RecordingPlatform::play(std::string_view name) {
  record(SoundPlayed{std::string(name)});
  inner_.sound.play(name);
}

void RecordingPlatform::open(LinkRole role) {
  record(LinkOpened{role});
  inner_.links.open(role);
}

void RecordingPlatform::keep_awake() {
  record(KeptAwake{});
  inner_.display.keep_awake();
}

int RecordingPlatform::prompt_number(std::string_view text, int default_number) {
  // The event carries the id, which only the platform behind knows.
  const int id = inner_.dialogs.prompt_number(text, default_number);
  // Recorded after the call, unlike the other requests, so anything the inner prompt caused to be
  // recorded would come first.
  record(PromptOpened{id, std::string(text), default_number});
  return id;
}

void RecordingPlatform::message_box(std::string_view text) {
  record(MessageShown{std::string(text)});
  inner_.dialogs.message_box(text);
}

void RecordingPlatform::schedule(DateTime at, std::string_view title, std::string_view message,
                                 std::string_view data) {
  record(NotificationScheduled{at, std::string(title), std::string(message), std::string(data)});
  inner_.notifications.schedule(at, title, message, data);
}

void RecordingPlatform::line(std::string_view text) {
  record(LogLine{std::string(text)});
  inner_.log.line(text);
}

void RecordingPlatform::give(Cue cue, std::string_view title, std::string_view message) {
  // Only the cue is kept in the event; its title and message go just to the platform behind.
  record(CueGiven{cue});
  inner_.cues.give(cue, title, message);
}

// The overload without arguments sets up the social client; the one taking two unit names sets up
// advertising.
void RecordingPlatform::init() {
  record(SocialInitialised{});
  inner_.social.init();
}

void RecordingPlatform::login(const std::vector<std::string>& permissions) {
  record(SocialLogin{permissions});
  inner_.social.login(permissions);
}

GraphRequestId RecordingPlatform::graph_request(std::string_view path, std::string_view method,
                                                const GraphFields& fields) {
  // Recorded before the request has an id, so the event carries neither id nor outcome.
  record(GraphRequested{std::string(path), std::string(method), fields});
  return inner_.social.graph_request(path, method, fields);
}

void RecordingPlatform::init(std::string_view banner_unit, std::string_view interstitial_unit) {
  record(AdsInitialised{std::string(banner_unit), std::string(interstitial_unit)});
  inner_.ads.init(banner_unit, interstitial_unit);
}

void RecordingPlatform::add_banner() {
  record(BannerAdded{});
  inner_.ads.add_banner();
}

void RecordingPlatform::load_interstitial() {
  record(InterstitialLoading{});
  inner_.ads.load_interstitial();
}

void RecordingPlatform::show_interstitial() {
  record(InterstitialShown{});
  inner_.ads.show_interstitial();
}

}  // namespace dravelle
