/*
 * Logs a user in by a code entered on a web page, then posts form fields to the Graph API with the
 * token this yields. Calls from the frame loop queue jobs, and one worker thread runs them in
 * order, so a post queued during a login waits for that login to end. The worker leaves states,
 * outcomes, log lines and the login notice behind under mutex_. The frame loop's calls collect
 * these through deliver(), so log, dialogs and links are called from that side only.
 */
#include "frontends/desktop/net/graph_client.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "build_settings.hpp"

namespace dravelle::net {
namespace {

using Json = nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Error subcodes of the device login's status poll.
constexpr int kPending = 1349174;
constexpr int kSlowDown = 1349172;
constexpr int kCancelled = 1349173;
constexpr int kExpired = 1349152;
// The Graph error code of an access token that is no longer valid.
constexpr int kTokenInvalid = 190;

constexpr milliseconds kLongestPause{60'000};
constexpr std::size_t kLongestShownText = 200;

// Passing false turns off the parser's exceptions, so a malformed body comes back as a discarded
// value. That and valid JSON that is not an object, such as a bare list, both give nothing.
std::optional<Json> parse_object(const std::string& body) {
  Json json = Json::parse(body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return json;
}

// A missing key and a value of another type both read as empty text, so callers need only one
// check.
std::string text_at(const Json& json, const char* key) {
  const auto found = json.find(key);
  return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Only a JSON integer counts: 5 is taken, while "5" in quotes or 5.5 gives the fallback.
long number_at(const Json& json, const char* key, long fallback) {
  const auto found = json.find(key);
  return found != json.end() && found->is_number_integer() ? found->get<long>() : fallback;
}

// Graph errors come as {"error": {"code": ..., "error_subcode": ...}}.
std::pair<long, long> error_codes(const std::optional<Json>& json) {
  if (!json) return {0, 0};
  const auto error = json->find("error");
  if (error == json->end() || !error->is_object()) return {0, 0};
  return {number_at(*error, "code", 0), number_at(*error, "error_subcode", 0)};
}

// What the server sends for the user to read: printable ASCII only, and not too long.
bool shown_safely(std::string_view text) {
  // The lower bound also shuts out spaces, and bytes of 0x80 and up fail whether char is signed or
  // not.
  return !text.empty() && text.size() <= kLongestShownText &&
         std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// Keeps a path below the base address and free of a query: "me/feed" passes, while "/me", "../me"
// and "me?x=1" are refused.
bool path_allowed(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find("..") != std::string_view::npos)
    return false;
  return std::all_of(path.begin(), path.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '_' || c == '-' || c == '.';
  });
}

// Overwrites the characters first, because clear() alone need not touch the old bytes.
void wipe(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

}  // namespace

GraphSettings graph_settings_from_build() {
  GraphSettings settings;
  settings.base = std::string(build::kGraphBase);
  settings.app_id = std::string(build::kGraphAppId);
  settings.client_token = std::string(build::kGraphClientToken);
  return settings;
}

GraphClient::GraphClient(GraphSettings settings, Log& log, Dialogs* dialogs)
    : settings_(std::move(settings)), log_(log), dialogs_(dialogs) {
  while (settings_.base.ends_with('/')) settings_.base.pop_back();
  // The limits must be filled in before url_allowed is given them below.
  limits_.timeout = settings_.request_timeout;
  limits_.allow_loopback_http = settings_.allow_loopback_http;
  if (settings_.app_id.empty()) {
    off_reason_ = "this build has no Facebook app id";
  } else if (settings_.client_token.empty()) {
    off_reason_ = "this build has no Facebook client token";
  } else if (settings_.base.empty() || !url_allowed(settings_.base + "/", limits_)) {
    off_reason_ = "this build has no https Graph address";
  }
  // No lock is needed here, since the worker does not start until the first job is queued.
  state_ = off_reason_.empty() ? State::Idle : State::Off;
}

GraphClient::~GraphClient() {
  {
    // Setting the flag under the mutex keeps the worker from missing the wake-up between testing
    // its condition and going to sleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Join before wiping, as the worker reads both secrets. Without any job there was no thread, and
  // nothing to join.
  if (worker_.joinable()) worker_.join();
  wipe(token_);
  wipe(settings_.client_token);
}

void GraphClient::init() {
  deliver();
}

SocialStatus GraphClient::status() {
  // deliver() takes mutex_ itself and the mutex is not recursive, so it has to run before the lock
  // below.
  deliver();
  std::lock_guard lock(mutex_);
  switch (state_) {
    case State::Idle:
      return SocialStatus::of(SocialState::Idle);
    case State::Waiting:
      return SocialStatus::of(SocialState::Waiting);
    case State::Authorised:
      return SocialStatus::of(SocialState::Authorised);
    case State::Off:  // a client that can never log in refuses, so a post ends at once
    case State::Denied:
      return SocialStatus::of(SocialState::Denied);
    case State::Failed:
      return SocialStatus::of(SocialState::Failed);
  }
  return SocialStatus::of(SocialState::Failed);
}

void GraphClient::login(const std::vector<std::string>& permissions) {
  deliver();
  // Off never changes after construction; the login does nothing but say why.
  if (!off_reason_.empty()) {
    log_.line("facebook sharing is off: " + off_reason_);
    return;
  }
  std::string scope;
  for (const auto& permission : permissions) {
    if (!scope.empty()) scope += ',';
    scope += permission;
  }
  {
    std::lock_guard lock(mutex_);
    // Several posts may ask at once; one login serves them all.
    if (state_ == State::Waiting || state_ == State::Authorised) return;
    // Set under the same lock as the test above, so a second call made before the worker starts
    // already finds the login under way. After Denied or Failed a new login may begin.
    state_ = State::Waiting;
  }
  enqueue(LoginJob{std::move(scope)});
}

GraphRequestId GraphClient::graph_request(std::string_view path, std::string_view method,
                                          const GraphFields& fields) {
  deliver();
  GraphRequestId id = 0;
  bool sendable = method == "POST" && path_allowed(path);
  {
    std::lock_guard lock(mutex_);
    id = next_id_++;
    sendable = sendable && state_ != State::Off;
    // A refused request still gets an id, whose outcome reads Failed. Pending is stored before the
    // job is queued, so it cannot overwrite the worker's result.
    outcomes_[id] = sendable ? GraphOutcome::Pending : GraphOutcome::Failed;
  }
  if (!sendable) {
    log_.line("facebook graph request not sent");
    return id;
  }
  enqueue(PostJob{id, std::string(path), fields});
  return id;
}

GraphOutcome GraphClient::graph_outcome(GraphRequestId id) {
  deliver();
  std::lock_guard lock(mutex_);
  const auto found = outcomes_.find(id);
  if (found == outcomes_.end()) return GraphOutcome::Failed;
  return found->second;
}

void GraphClient::enqueue(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    // The thread starts with the first job and is then kept. It may start while the lock is held;
    // it simply waits for the mutex.
    if (!worker_.joinable()) worker_ = std::thread([this] { run_worker(); });
  }
  wake_.notify_all();
}

void GraphClient::run_worker() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_.load() || !jobs_.empty(); });
      // Stopping comes before the queue, so jobs still waiting at shutdown are dropped.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // The job runs with the mutex released; otherwise the frame loop would block for as long as a
    // request or login takes.
    std::visit(
        [this](const auto& work) {
          if constexpr (std::is_same_v<std::decay_t<decltype(work)>, LoginJob>) {
            run_login(work);
          } else {
            run_post(work);
          }
        },
        job);
  }
}

bool GraphClient::pause_for(milliseconds pause) {
  std::unique_lock lock(mutex_);
  // wait_for returns the condition's value at the end, so a full pause gives true. New jobs also
  // signal wake_, but the condition ignores them and the pause goes on.
  return !wake_.wait_for(lock, pause, [this] { return stopping_.load(); });
}

void GraphClient::run_login(const LoginJob& job) {
  const auto fail = [this](const std::string& why) {
    note("facebook login failed: " + why);
    set_state(State::Failed);
  };
  const HttpAnswer started =
      http_post(address("device/login"), {{"access_token", app_token()}, {"scope", job.scope}},
                limits_, stopping_);
  if (!started.reached) return fail(started.failure);
  const auto begun = parse_object(started.body);
  if (started.status != 200) return fail("HTTP " + std::to_string(started.status));
  if (!begun) return fail("unreadable answer");
  const std::string code = text_at(*begun, "code");
  const std::string user_code = text_at(*begun, "user_code");
  const std::string link = text_at(*begun, "verification_uri");
  if (code.empty() || !shown_safely(user_code) || !shown_safely(link)) {
    return fail("incomplete answer");
  }
  // The user is told to open this address: only a secure web page, never a script or plain http.
  if (!link.starts_with("https://") || link.size() == std::string_view("https://").size()) {
    return fail("the code page is not an https address");
  }
  // Out-of-range values are pulled in: a lifetime of 0 becomes 1 second and 9999 becomes 3600. An
  // interval of 0 is then raised to min_poll_interval.
  const auto lifetime = seconds(std::clamp(number_at(*begun, "expires_in", 420), 1L, 3600L));
  milliseconds interval = std::max<milliseconds>(
      seconds(std::clamp(number_at(*begun, "interval", 5), 0L, 60L)), settings_.min_poll_interval);
  {
    std::lock_guard lock(mutex_);
    login_notice_ = "To post to Facebook, open " + link + " and enter the code " + user_code;
    // Only the page the build names is opened; any other address is shown, never launched.
    notice_link_known_ = link == link_address(LinkRole::DeviceLogin);
    notes_.push_back("facebook login: waiting for the code to be entered at " + link);
  }

  // The steady clock keeps the deadline right when the system time is changed.
  const auto deadline = std::chrono::steady_clock::now() + lifetime;
  for (;;) {
    if (!pause_for(interval)) return;
    if (std::chrono::steady_clock::now() >= deadline) return fail("the code expired");
    const HttpAnswer polled =
        http_post(address("device/login_status"), {{"access_token", app_token()}, {"code", code}},
                  limits_, stopping_);
    // During shutdown the answer no longer matters, so leave without noting a failure.
    if (stopping_) return;
    if (!polled.reached) return fail(polled.failure);
    const auto answer = parse_object(polled.body);
    if (polled.status == 200 && answer) {
      std::string token = text_at(*answer, "access_token");
      if (token.empty()) return fail("incomplete answer");
      // Token and state change under one lock, so whoever sees Authorised can count on the token
      // being there.
      std::lock_guard lock(mutex_);
      token_ = std::move(token);
      state_ = State::Authorised;
      notes_.emplace_back("facebook login allowed");
      return;
    }
    // Each continue goes on with the polling loop. An unreadable answer has subcode 0 and ends in
    // the default case.
    switch (error_codes(answer).second) {
      case kPending:
        continue;
      case kSlowDown:
        // Repeated requests to slow down turn 5 seconds into 10, 20, 40 and then 60, where it
        // stays.
        interval = std::min(interval * 2, kLongestPause);
        continue;
      case kCancelled:
        note("facebook login refused");
        return set_state(State::Denied);
      case kExpired:
        return fail("the code expired");
      default:
        return fail("HTTP " + std::to_string(polled.status));
    }
  }
}

void GraphClient::run_post(const PostJob& job) {
  FormFields form(job.fields.begin(), job.fields.end());
  {
    std::lock_guard lock(mutex_);
    // The token goes in last, because the code below finds it as form.back().
    form.emplace_back("access_token", token_);
  }
  const auto settle = [this, &job](GraphOutcome outcome) {
    std::lock_guard lock(mutex_);
    outcomes_[job.id] = outcome;
  };
  // Without a finished login the token is empty, and the post fails before anything is sent.
  if (form.back().second.empty()) {
    note("facebook graph request failed: not logged in");
    return settle(GraphOutcome::Failed);
  }
  const HttpAnswer answer = http_post(address(job.path), form, limits_, stopping_);
  wipe(form.back().second);
  if (!answer.reached) {
    note("facebook graph request failed: " + answer.failure);
    return settle(GraphOutcome::Failed);
  }
  const auto json = parse_object(answer.body);
  // A post exists only when the answer names it; a 200 carrying an error is no post.
  const bool posted =
      answer.status == 200 && json && !text_at(*json, "id").empty() && !json->contains("error");
  if (posted) return settle(GraphOutcome::Succeeded);
  note("facebook graph request failed: HTTP " + std::to_string(answer.status) +
       (answer.status == 200 ? " without a post id" : ""));
  if (answer.status == 401 || error_codes(json).first == kTokenInvalid) {
    // The token has run out: forget it, so the next post logs in again.
    std::lock_guard lock(mutex_);
    wipe(token_);
    // login() does nothing while Authorised, so only a return to Idle lets it start again.
    state_ = State::Idle;
  }
  // Settled last, so a caller that sees this failure finds the state already updated.
  settle(GraphOutcome::Failed);
}

void GraphClient::set_state(State state) {
  std::lock_guard lock(mutex_);
  state_ = state;
}

void GraphClient::note(std::string line) {
  std::lock_guard lock(mutex_);
  notes_.push_back(std::move(line));
}

void GraphClient::deliver() {
  std::vector<std::string> lines;
  std::optional<std::string> notice;
  bool open_link = false;
  {
    std::lock_guard lock(mutex_);
    // Swapping empties the shared queue, so each line is delivered once. The platform is called
    // after the lock is released, so an open message box does not hold up the worker.
    lines.swap(notes_);
    notice.swap(login_notice_);
    open_link = notice_link_known_;
    notice_link_known_ = false;
  }
  for (const auto& line : lines) log_.line(line);
  if (notice) {
    if (dialogs_ != nullptr) {
      dialogs_->message_box(*notice);
    } else {
      log_.line(*notice);
    }
    if (open_link && links_ != nullptr) links_->open(LinkRole::DeviceLogin);
  }
}

// Identifies the app in both login calls, while posts carry the user's token; id "12" and token
// "ab" give "12|ab".
std::string GraphClient::app_token() const {
  return settings_.app_id + "|" + settings_.client_token;
}

// The constructor strips trailing slashes from the base and path_allowed refuses a leading one, so
// exactly one slash joins them.
std::string GraphClient::address(std::string_view path) const {
  return settings_.base + "/" + std::string(path);
}

}  // namespace dravelle::net
