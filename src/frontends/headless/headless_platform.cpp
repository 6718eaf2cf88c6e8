/*
 * Keeps time as a whole number of frames and queues prompt answers until they are collected. A
 * prompt gets its id from prompt_number(), answer_prompt() or cancel_prompt() turns it into a
 * queued answer, and take_answers() hands the queue over. Graph outcomes are fixed when the
 * request is made and looked up later by id.
 */
#include "frontends/headless/headless_platform.hpp"

#include <cmath>

namespace dravelle {

HeadlessPlatform::HeadlessPlatform(SystemKind system, std::uint32_t seed)
    : system_(system), random_(seed) {
  set_clock(from_civil(CivilTime{2026, 1, 1, 9, 0, 0.0}));
}

Platform HeadlessPlatform::platform() {
  return Platform{*this, *this, *this, *this, *this, *this,
                  *this, *this, *this, *this, *this, *this};
}

void HeadlessPlatform::set_clock(DateTime now) {
  // Rounds because a day fraction may fall just off a whole tick; 09:00 is 0.375 of a day, or
  // 972,000 ticks past midnight.
  ticks_ = std::llround(now.days * kTicksPerDay);
}

void HeadlessPlatform::advance_frame(std::uint64_t frames) {
  ticks_ += static_cast<decltype(ticks_)>(frames);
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

int HeadlessPlatform::choose(int count) {
  // Returns before the generator is used, so a choice of one leaves the seeded sequence where it
  // was.
  if (count <= 1) return 0;
  std::uniform_int_distribution<int> pick(0, count - 1);
  return pick(random_);
}

int HeadlessPlatform::prompt_number(std::string_view, int) {
  const int id = next_dialog_id_++;
  // Only one prompt is open at a time: a new one replaces an unanswered one, whose id then gets no
  // answer.
  open_prompt_ = id;
  return id;
}

std::vector<DialogAnswer> HeadlessPlatform::take_answers() {
  std::vector<DialogAnswer> answers;
  answers.swap(answers_);
  return answers;
}

GraphRequestId HeadlessPlatform::graph_request(std::string_view, std::string_view,
                                               const GraphFields&) {
  // The scripted outcome is known at once, as if the answer came back within the frame.
  graph_outcomes_.push_back(next_graph_outcome_);
  // A scripted outcome serves one request, then the default returns.
  next_graph_outcome_ = GraphOutcome::Succeeded;
  return static_cast<GraphRequestId>(graph_outcomes_.size());
}

GraphOutcome HeadlessPlatform::graph_outcome(GraphRequestId id) {
  // Ids start at 1, so 0 and ids not yet given out report Failed.
  if (id < 1 || static_cast<std::size_t>(id) > graph_outcomes_.size()) return GraphOutcome::Failed;
  return graph_outcomes_[static_cast<std::size_t>(id) - 1];
}

}  // namespace dravelle
