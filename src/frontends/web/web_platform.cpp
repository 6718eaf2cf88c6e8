/*
 * Carries the app's requests to the page's script and keeps what comes back until the app asks for
 * it. Prompts and shares get a number when they start; the page answers later with that number,
 * and the result waits in answers_ or shares_ for take_answers or graph_outcome. Reminders go both
 * to the in-app banners and to the page, while sounds, links and log lines are passed on with
 * nothing kept.
 */
#include "frontends/web/web_platform.hpp"

#include <emscripten.h>

#include "core/date_time.hpp"
#include "frontends/shared/number_field.hpp"

// clang-format off
EM_JS(double, page_local_days, (), { return DravellePage.localDays(); });
EM_JS(int, page_is_ios, (), { return DravellePage.isIos() ? 1 : 0; });
EM_JS(void, page_play_click, (), { DravellePage.playClick(); });
EM_JS(void, page_open_link, (const char* url), { DravellePage.openLink(UTF8ToString(url)); });
EM_JS(void, page_keep_awake, (), { DravellePage.keepAwake(); });
EM_JS(void, page_prompt, (int id, const char* text, int number), {
  DravellePage.prompt(id, UTF8ToString(text), number);
});
EM_JS(void, page_message, (const char* text), { DravellePage.message(UTF8ToString(text)); });
// Date counts months from 0, so March arrives as 3 and is passed as 2. The fields are read in the
// browser's local time zone, and a fraction of a second is dropped.
EM_JS(void, page_remind, (double year, double month, double day, double hour, double minute,
                          double second, const char* title, const char* message, const char* data), {
  const at = new Date(year, month - 1, day, hour, minute, Math.floor(second)).getTime();
  DravellePage.remind(at, UTF8ToString(title), UTF8ToString(message), UTF8ToString(data));
});
EM_JS(void, page_log, (const char* text), { DravellePage.log(UTF8ToString(text)); });
EM_JS(void, page_rest_over, (const char* title, const char* message), {
  DravellePage.restOver(UTF8ToString(title), UTF8ToString(message));
});
EM_JS(void, page_share, (int id, const char* text, const char* url), {
  DravellePage.share(id, UTF8ToString(text), UTF8ToString(url));
});
// clang-format on

namespace dravelle::web {

DateTime BrowserClock::now() const {
  return DateTime{page_local_days()};
}

PageServices::PageServices(frontend::InAppNotifications& banners)
    : system_(page_is_ios() != 0 ? SystemKind::Ios : SystemKind::Other), banners_(banners) {}

// This one object fills every role but the clock and the random source, so it must outlive whoever
// uses the result.
frontend::Services PageServices::services(Clock& clock, Random& random) {
  return frontend::Services{*this, *this, *this, *this, clock, random,
                            *this, *this, this,  this,  this};
}

void PageServices::prompt_answered(int id, bool confirmed, std::string_view field) {
  // Once a prompt is settled or replaced, its number no longer matches: after prompts 1 and 2 are
  // opened, an answer to 1 is dropped.
  if (open_prompt_ != id) return;
  if (!confirmed) {
    answers_.push_back(DialogAnswer{id, false, 0});
    open_prompt_.reset();
    return;
  }
  // The page waits for a field that reads as a number; whatever else reaches here is not one.
  const frontend::FieldVerdict verdict = frontend::read_field(field);
  // The prompt stays open here, so a later answer with the same number still counts.
  if (verdict.reading != frontend::FieldReading::Number) return;
  answers_.push_back(DialogAnswer{id, true, verdict.number});
  open_prompt_.reset();
}

bool PageServices::share_done(int id, bool shared) {
  const auto it = shares_.find(id);
  // A share settles once; an unknown number or a second answer changes nothing and returns false,
  // which keeps the caller from logging it.
  if (it == shares_.end() || it->second != GraphOutcome::Pending) return false;
  it->second = shared ? GraphOutcome::Succeeded : GraphOutcome::Failed;
  return true;
}

void PageServices::stored_reminder(DateTime at, std::string_view title, std::string_view message) {
  // Only the banners are told, as the page already holds this reminder.
  banners_.schedule(at, title, message, "");
}

void PageServices::play(std::string_view name) {
  if (name == kClickSound) page_play_click();
}

void PageServices::open(LinkRole role) {
  page_open_link(std::string(link_address(role)).c_str());
}

void PageServices::keep_awake() {
  page_keep_awake();
}

int PageServices::prompt_number(std::string_view text, int default_number) {
  const int id = next_prompt_++;
  // Set before the page is called, so that an answer can be matched from the first moment.
  open_prompt_ = id;
  page_prompt(id, std::string(text).c_str(), default_number);
  return id;
}

void PageServices::message_box(std::string_view text) {
  page_message(std::string(text).c_str());
}

std::vector<DialogAnswer> PageServices::take_answers() {
  std::vector<DialogAnswer> answers;
  // The swap empties the queue, so each answer is handed out once.
  answers.swap(answers_);
  return answers;
}

void PageServices::schedule(DateTime at, std::string_view title, std::string_view message,
                            std::string_view data) {
  banners_.schedule(at, title, message, data);
  // The page's Date needs calendar fields, whereas the banners take the time as it is.
  const CivilTime c = to_civil(at);
  page_remind(c.year, c.month, c.day, c.hour, c.minute, c.second, std::string(title).c_str(),
              std::string(message).c_str(), std::string(data).c_str());
}

void PageServices::line(std::string_view text) {
  page_log(std::string(text).c_str());
}

void PageServices::give(Cue cue, std::string_view title, std::string_view message) {
  if (cue == Cue::RestOver) {
    page_rest_over(std::string(title).c_str(), std::string(message).c_str());
  }
}

// The path and method play no part: every request becomes a share of the "message" and "link"
// fields. Either stays empty if absent, and other keys are ignored.
GraphRequestId PageServices::graph_request(std::string_view, std::string_view,
                                           const GraphFields& fields) {
  std::string text;
  std::string url;
  for (const auto& [key, value] : fields) {
    if (key == "message") text = value;
    if (key == "link") url = value;
  }
  const GraphRequestId id = next_share_++;
  // Must come before page_share, because share_done accepts only a number already listed as
  // pending.
  shares_[id] = GraphOutcome::Pending;
  page_share(id, text.c_str(), url.c_str());
  return id;
}

GraphOutcome PageServices::graph_outcome(GraphRequestId id) {
  const auto it = shares_.find(id);
  // An unknown number reads as failed, not pending, so nobody waits on it; a settled outcome stays
  // listed and can be read again.
  return it == shares_.end() ? GraphOutcome::Failed : it->second;
}

}  // namespace dravelle::web
