#include "frontends/headless/headless_platform.hpp"

#include <cmath>
#include <ctime>
#include <iterator>

namespace dravelle {

using namespace headless;

HeadlessPlatform::HeadlessPlatform(SystemKind system, std::uint32_t seed)
    : system_(system), random_(seed) {
  set_clock(from_civil(CivilTime{2026, 1, 1, 9, 0, 0.0}));
}

Platform HeadlessPlatform::platform() {
  return Platform{*this, *this, *this, *this, *this, *this, *this, *this, *this, *this, *this};
}

void HeadlessPlatform::set_clock(DateTime now) {
  ticks_ = std::llround(now.days * kTicksPerDay);
}

void HeadlessPlatform::advance_frame() {
  ++ticks_;
}

DateTime HeadlessPlatform::now() const {
  // Whole frames divided once, so thirty frames from 23:59:59 land exactly on midnight.
  return DateTime{static_cast<double>(ticks_) / kTicksPerDay};
}

bool HeadlessPlatform::answer_prompt(int number) {
  if (!open_prompt_) return false;
  answers_.push_back(DialogAnswer{*open_prompt_, true, number});
  open_prompt_.reset();
  return true;
}

bool HeadlessPlatform::cancel_prompt() {
  if (!open_prompt_) return false;
  answers_.push_back(DialogAnswer{*open_prompt_, false, 0});
  open_prompt_.reset();
  return true;
}

std::vector<HeadlessPlatform::Event> HeadlessPlatform::take_events() {
  std::vector<Event> events(std::make_move_iterator(events_.begin()),
                            std::make_move_iterator(events_.end()));
  events_.clear();
  return events;
}

void HeadlessPlatform::play(std::string_view name) {
  record(SoundPlayed{std::string(name)});
}

void HeadlessPlatform::open(LinkRole role) {
  record(LinkOpened{role});
}

void HeadlessPlatform::keep_awake() {
  record(KeptAwake{});
}

int HeadlessPlatform::choose(int count) {
  if (count <= 1) return 0;
  std::uniform_int_distribution<int> pick(0, count - 1);
  return pick(random_);
}

int HeadlessPlatform::prompt_number(std::string_view text, int default_number) {
  const int id = next_dialog_id_++;
  open_prompt_ = id;
  record(PromptOpened{id, std::string(text), default_number});
  return id;
}

void HeadlessPlatform::message_box(std::string_view text) {
  record(MessageShown{std::string(text)});
}

std::vector<DialogAnswer> HeadlessPlatform::take_answers() {
  std::vector<DialogAnswer> answers;
  answers.swap(answers_);
  return answers;
}

void HeadlessPlatform::schedule(DateTime at, std::string_view title, std::string_view message,
                                std::string_view data) {
  record(NotificationScheduled{at, std::string(title), std::string(message), std::string(data)});
}

void HeadlessPlatform::line(std::string_view text) {
  record(LogLine{std::string(text)});
}

void HeadlessPlatform::init() {
  record(SocialInitialised{});
}

void HeadlessPlatform::login(const std::vector<std::string>& permissions) {
  record(SocialLogin{permissions});
}

GraphRequestId HeadlessPlatform::graph_request(std::string_view path, std::string_view method,
                                               const GraphFields& fields) {
  record(GraphRequested{std::string(path), std::string(method), fields});
  // The scripted outcome is known at once, as if the answer came back within the frame.
  graph_outcomes_.push_back(next_graph_outcome_);
  next_graph_outcome_ = GraphOutcome::Succeeded;
  return static_cast<GraphRequestId>(graph_outcomes_.size());
}

GraphOutcome HeadlessPlatform::graph_outcome(GraphRequestId id) {
  if (id < 1 || static_cast<std::size_t>(id) > graph_outcomes_.size()) return GraphOutcome::Failed;
  return graph_outcomes_[static_cast<std::size_t>(id) - 1];
}

void HeadlessPlatform::init(std::string_view banner_unit, std::string_view interstitial_unit) {
  record(AdsInitialised{std::string(banner_unit), std::string(interstitial_unit)});
}

void HeadlessPlatform::add_banner() {
  record(BannerAdded{});
}

void HeadlessPlatform::load_interstitial() {
  record(InterstitialLoading{});
}

void HeadlessPlatform::show_interstitial() {
  record(InterstitialShown{});
}

}  // namespace dravelle
