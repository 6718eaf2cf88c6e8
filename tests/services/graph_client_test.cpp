// The desktop Graph client against a stand-in Graph server on 127.0.0.1: the device login, the
// feed post, server failures, the client with no settings, and the wall post on top of it all.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frontends/desktop/net/graph_client.hpp"
#include "tests/support/harness.hpp"

namespace dravelle::test {
namespace {

using net::GraphClient;
using net::GraphSettings;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Test values the login request must carry: settings_for() gives both to the client, and
// DeviceLogin expects them in one access_token field, joined by '|'.
constexpr const char* kAppId = "1234";
constexpr const char* kClientToken = "client-token-9f8e";
// Granted by kAllowed and searched for as a substring by expect_no_secret(), so it must not occur
// by chance in any text the client logs or shows.
constexpr const char* kUserToken = "user-token-SECRET-77";
constexpr const char* kUserCode = "ABCD-EFGH";
constexpr const char* kLink = "https://www.facebook.com/device";

// One scripted HTTP reply. The body is raw text and not a JSON value, so a test can also send
// "oops", "<html>" or nothing at all.
struct Answer {
  int status;
  std::string body;
};

// Builds the error replies of the polling phase. Status 400 and code 31 are the same in all of
// them, so the client can tell "keep waiting" from "refused" by the subcode alone.
Answer status_error(int subcode) {
  return {400, R"({"error":{"message":"x","type":"OAuthException","code":31,"error_subcode":)" +
                   std::to_string(subcode) + "}}"};
}
// Also what FakeGraph answers to a poll when no statuses were scripted, so an unscripted login
// stays waiting instead of ending by accident.
const Answer kPending = status_error(1349174);
const Answer kSlowDown = status_error(1349172);
const Answer kRefused = status_error(1349173);
const Answer kExpired = status_error(1349152);
const Answer kAllowed = {
    200, std::string(R"({"access_token":")") + kUserToken + R"(","expires_in":5183944})"};

// Waits for the worker, as a frame loop would, reading the status between frames. The deadline
// only keeps a broken client from hanging the suite.
template <class Done>
bool eventually(Done done) {
  // The condition is tested before the clock, so one that already holds returns without a sleep.
  // The clock is read only between calls of `done`: a `done` that blocks is not cut short.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A Graph server that answers from a script and keeps every request's form fields in order.
class FakeGraph {
 public:
  // Fields are decoded pairs in order of arrival. A map would lose both the order and any repeated
  // key, and the tests compare both.
  struct Request {
    std::string path;
    Fields fields;
  };

  // The handlers run on the server's threads while the test's thread scripts answers and reads
  // requests, so what they share is touched under mutex_. Each handler records the request before
  // it answers, so by the time the client has a reply, requests() already holds the request that
  // caused it.
  FakeGraph() {
    server_.Post("/device/login", [this](const httplib::Request& req, httplib::Response& res) {
      // Must come before the lock below: keep() takes mutex_ itself, and a std::mutex locked twice
      // by one thread would deadlock.
      keep(req);
      std::lock_guard lock(mutex_);
      reply(res, login_answer_);
    });
    server_.Post("/device/login_status",
                 [this](const httplib::Request& req, httplib::Response& res) {
                   keep(req);
                   std::lock_guard lock(mutex_);
                   // The front answer is removed only while another follows it, which makes the
                   // last one repeat. With {kPending, kAllowed} the first poll gets kPending and
                   // drops it; the second and later polls get kAllowed.
                   Answer answer = statuses_.empty() ? kPending : statuses_.front();
                   if (statuses_.size() > 1) statuses_.erase(statuses_.begin());
                   reply(res, answer);
                 });
    server_.Post("/me/feed", [this](const httplib::Request& req, httplib::Response& res) {
      keep(req);
      std::unique_lock lock(mutex_);
      // A unique_lock, since the wait has to give up mutex_ while the request hangs. Otherwise
      // requests() would block the test's thread for as long as the feed goes unanswered.
      if (hang_feed_) {
        released_.wait(lock, [this] { return closing_; });
        return;
      }
      reply(res, feed_answer_);
    });
    // Binding happens here and not on the thread, so that port_ is fixed before base() can be
    // asked for it. The system picks a free port, which lets test processes run side by side.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Blocks until stop(), hence a thread of its own.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop() that came before the loop started would be lost and the join would hang.
    eventually([this] { return server_.is_running(); });
  }

  // The order matters: a feed handler held by never_answer_feed() is released first, then the
  // server is stopped, then the thread joined. With the handler still waiting, the server could
  // not finish its work and the join would not return.
  ~FakeGraph() {
    {
      // The lock ends with this block, because a woken handler needs mutex_ to leave its wait.
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }

  // Plain http with no trailing slash. A client accepts it only with allow_loopback_http set, as
  // settings_for() does.
  [[nodiscard]] std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  /// The login_status answers in turn; the last one repeats.
  void script_statuses(std::vector<Answer> answers) {
    std::lock_guard lock(mutex_);
    statuses_ = std::move(answers);
  }
  // Read afresh at each login request, so a test may change it between two logins of the same
  // client.
  void set_login_answer(Answer answer) {
    std::lock_guard lock(mutex_);
    login_answer_ = std::move(answer);
  }
  void set_feed_answer(Answer answer) {
    std::lock_guard lock(mutex_);
    feed_answer_ = std::move(answer);
  }
  // Nothing switches this off again: a held request ends when the client gives up or the server is
  // destroyed.
  void never_answer_feed() {
    std::lock_guard lock(mutex_);
    hang_feed_ = true;
  }
  // Returns a copy, so that the caller can walk it while handlers go on appending.
  [[nodiscard]] std::vector<Request> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  [[nodiscard]] std::vector<Request> requests_to(const std::string& path) {
    // Takes no lock here, since requests() does; holding mutex_ across that call would deadlock.
    std::vector<Request> out;
    for (auto& request : requests()) {
      if (request.path == path) out.push_back(request);
    }
    return out;
  }

 private:
  static void reply(httplib::Response& res, const Answer& answer) {
    res.status = answer.status;
    res.set_content(answer.body, "application/json");
  }

  // The body is split by hand: the order of the fields is part of what is checked.
  void keep(const httplib::Request& req) {
    Request kept{req.path, {}};
    std::size_t start = 0;
    const std::string& body = req.body;
    // Splits at '&'. For "a=1&b=2" (7 bytes) the first pass takes bytes 0 to 3 and moves start to
    // 4; the second finds no '&', ends at 7 and moves start to 8, past the size, which ends the
    // loop. An empty body gives no fields, while a trailing '&' gives one last pair with an empty
    // key.
    while (start <= body.size() && !body.empty()) {
      const std::size_t end = std::min(body.find('&', start), body.size());
      const std::string pair = body.substr(start, end - start);
      // Only the first '=' separates, so a value may hold more of them. Without any '=' the whole
      // pair is the key and the value is empty.
      const std::size_t eq = pair.find('=');
      // The `true` turns '+' into a space, as form encoding has it, so a real plus sign arrives
      // intact only if the client sent it percent-encoded.
      kept.fields.emplace_back(httplib::detail::decode_url(pair.substr(0, eq), true),
                               eq == std::string::npos
                                   ? std::string()
                                   : httplib::detail::decode_url(pair.substr(eq + 1), true));
      start = end + 1;
    }
    // Locked only for the append; the parsing above works on the handler's own data.
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(kept));
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  // Guards the flags, the answers, the status script and requests_.
  std::mutex mutex_;
  std::condition_variable released_;
  bool closing_ = false;
  bool hang_feed_ = false;
  // A login that can proceed: an https link, a user code, and an interval of 0, which asks for no
  // wait between polls.
  Answer login_answer_{200, std::string(R"({"code":"device-code-1","user_code":")") + kUserCode +
                                R"(","verification_uri":")" + kLink +
                                R"(","expires_in":420,"interval":0})"};
  std::vector<Answer> statuses_;
  // What counts as a successful post: status 200 with a non-empty id and no error.
  // AFailedPostIsReportedAsFailed departs from it one way at a time.
  Answer feed_answer_{200, R"({"id":"10_20"})"};
  std::vector<Request> requests_;
};

// Log and message box that keep what they are given and note any call off the test's thread.
class Recorder final : public Log, public Dialogs {
 public:
  void line(std::string_view text) override { keep(lines, text); }
  void message_box(std::string_view text) override { keep(boxes, text); }
  int prompt_number(std::string_view, int) override { return 0; }
  std::vector<DialogAnswer> take_answers() override { return {}; }

  std::vector<std::string> lines;
  std::vector<std::string> boxes;
  // Once set it stays set, so one call from another thread at any moment fails expect_no_secret().
  bool off_thread = false;

 private:
  void keep(std::vector<std::string>& into, std::string_view text) {
    if (std::this_thread::get_id() != owner_) off_thread = true;
    into.emplace_back(text);
  }
  // The thread that constructs the recorder counts as the frame loop's, so it must be built on the
  // test's own thread.
  std::thread::id owner_ = std::this_thread::get_id();
};

// Settings under which the client works in full. The 5 second request timeout is shorter than the
// 20 seconds eventually() allows, so a stalled request shows up as a failed status or outcome
// before the helper gives up. The 1 ms poll interval keeps scripted logins quick.
GraphSettings settings_for(const FakeGraph& server) {
  GraphSettings settings;
  settings.base = server.base();
  settings.app_id = kAppId;
  settings.client_token = kClientToken;
  settings.request_timeout = std::chrono::milliseconds(5'000);
  settings.min_poll_interval = std::chrono::milliseconds(1);
  settings.allow_loopback_http = true;
  return settings;
}

// Call it after login(): a client that is not waiting returns its present word at once. When the
// deadline passes it returns "WAITING", which then fails the caller's comparison.
std::string settled_status(GraphClient& client) {
  std::string status;
  eventually([&] {
    status = client.status().word;
    return status != "WAITING";
  });
  return status;
}

// The marker tells a missing field from an empty one. If a key is repeated, the first value wins.
std::string field(const FakeGraph::Request& request, const std::string& key) {
  for (const auto& [k, v] : request.fields) {
    if (k == key) return v;
  }
  return "<absent>";
}

// Checks only what was recorded up to now, so it belongs at the end of a test, after the client
// has settled.
void expect_no_secret(const Recorder& recorder) {
  EXPECT_FALSE(recorder.off_thread) << "the client called the platform off the frame loop";
  for (const auto* list : {&recorder.lines, &recorder.boxes}) {
    for (const auto& text : *list) {
      EXPECT_EQ(text.find(kUserToken), std::string::npos) << text;
      EXPECT_EQ(text.find(kClientToken), std::string::npos) << text;
    }
  }
}

// Each row has its own server, so scripts and counts start fresh. The exact number of polls shows
// that the client stops at a final answer: the last one repeats, so a client that kept asking
// would be given the same result and only the count would differ.
TEST(GraphClient, DeviceLogin) {
  struct Row {
    const char* name;
    std::vector<Answer> statuses;
    const char* settles_as;
    std::size_t polls;
  };
  const Row rows[] = {
      {"allowed after two waits", {kPending, kPending, kAllowed}, "AUTHORISED", 3},
      {"told to slow down, then allowed", {kSlowDown, kAllowed}, "AUTHORISED", 2},
      {"refused", {kPending, kRefused}, "DENIED", 2},
      {"the code expired", {kPending, kExpired}, "FAILED", 2},
      {"a server error while polling", {kPending, {500, "oops"}}, "FAILED", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeGraph server;
    server.script_statuses(row.statuses);
    Recorder recorder;
    GraphClient client(settings_for(server), recorder, &recorder);
    client.init();
    EXPECT_EQ(client.status().word, "IDLE");
    client.login({"publish_stream"});
    // Checked further down by the single request to /device/login.
    client.login({"publish_stream"});  // a second post asking meanwhile starts nothing new
    EXPECT_EQ(client.status().word, "WAITING");
    EXPECT_EQ(settled_status(client), row.settles_as);

    const auto started = server.requests_to("/device/login");
    ASSERT_EQ(started.size(), 1u);
    // Compares order as well as content, since Fields is a vector.
    EXPECT_EQ(started[0].fields, (Fields{{"access_token", std::string(kAppId) + "|" + kClientToken},
                                         {"scope", "publish_stream"}}));
    const auto polls = server.requests_to("/device/login_status");
    EXPECT_EQ(polls.size(), row.polls);
    // Polls must carry the device code, not the user code, which is meant for the person logging
    // in.
    for (const auto& poll : polls) EXPECT_EQ(field(poll, "code"), "device-code-1");
    // One box however many polls follow, and in the refused and failed rows too, since it is shown
    // before the outcome is known. During the wait the test calls only status(), so the box has to
    // be delivered from there to stay on the test's thread.
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0], std::string("To post to Facebook, open ") + kLink +
                                     " and enter the code " + kUserCode);
    expect_no_secret(recorder);
  }
}

// The client asks for a page by role, so no address sent by a server can pass through this
// interface.
class LinkRecorder final : public Links {
 public:
  void open(LinkRole role) override { opened.push_back(role); }
  std::vector<LinkRole> opened;
};

// The server names the page, but it is opened only if it equals the build's own address in full.
// The row with "?x=1" appended would catch a mere prefix comparison.
TEST(GraphClient, OpensTheCodePageOnlyWhenItIsTheBuildsOwn) {
  const std::string known(link_address(LinkRole::DeviceLogin));
  struct Row {
    std::string link;
    std::size_t opened;
  };
  const Row rows[] = {{known, 1}, {"https://elsewhere.example/device", 0}, {known + "?x=1", 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.link);
    FakeGraph server;
    server.set_login_answer({200, R"({"code":"device-code-1","user_code":")" +
                                      std::string(kUserCode) + R"(","verification_uri":")" +
                                      row.link + R"(","expires_in":420,"interval":0})"});
    server.script_statuses({kPending, kAllowed});
    Recorder recorder;
    LinkRecorder links;
    GraphClient client(settings_for(server), recorder, &recorder);
    // Set before the login, which is when the page would be opened. The other tests skip this call
    // and log in without any page being opened.
    client.open_links_with(links);
    client.init();
    client.login({"publish_stream"});
    EXPECT_EQ(settled_status(client), "AUTHORISED");
    EXPECT_EQ(links.opened.size(), row.opened);
    ASSERT_EQ(recorder.boxes.size(), 1u) << "the code is shown whether or not the page opens";
  }
}

// Each bad answer must end the login before any poll and before any box. The second half reuses
// the same client to show that FAILED is not final, unlike the DENIED of a client without
// settings.
TEST(GraphClient, ALoginThatCannotStartFails) {
  struct Row {
    const char* name;
    Answer answer;
  };
  const Row rows[] = {
      {"server error", {500, R"({"error":{"code":1}})"}},
      {"not JSON", {200, "<html>"}},
      {"no user code", {200, R"({"code":"c","verification_uri":"https://x.test/d"})"}},
      {"a link with a line break",
       {200, R"({"code":"c","user_code":"A","verification_uri":"https://x.test/\nd"})"}},
      // The user is told to open the address: only https pages are ever shown.
      {"a plain http link",
       {200, R"({"code":"c","user_code":"A","verification_uri":"http://x.test/d"})"}},
      {"a script link",
       {200, R"({"code":"c","user_code":"A","verification_uri":"javascript:void%200"})"}},
      {"a link with no host",
       {200, R"({"code":"c","user_code":"A","verification_uri":"https://"})"}},
      {"https in the wrong case",
       {200, R"({"code":"c","user_code":"A","verification_uri":"HTTPS://x.test/d"})"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeGraph server;
    server.set_login_answer(row.answer);
    Recorder recorder;
    GraphClient client(settings_for(server), recorder, &recorder);
    client.login({"publish_stream"});
    EXPECT_EQ(settled_status(client), "FAILED");
    EXPECT_TRUE(server.requests_to("/device/login_status").empty());
    EXPECT_TRUE(recorder.boxes.empty());
    // A later login tries again.
    server.set_login_answer(
        {200,
         std::string(
             R"({"code":"c2","user_code":"B","verification_uri":"https://x.test/d","interval":0})")});
    server.script_statuses({kAllowed});
    client.login({"publish_stream"});
    // This login's link is https but not the build's own page, and that is enough to show the code
    // and go on.
    EXPECT_EQ(settled_status(client), "AUTHORISED");
    expect_no_secret(recorder);
  }
}

// Logs the client in against `server`, which answers the first poll with a token.
void log_in(FakeGraph& server, GraphClient& client) {
  // Replaces whatever statuses were scripted before. A failed ASSERT here leaves only this helper:
  // the calling test is marked failed but runs on.
  server.script_statuses({kAllowed});
  client.login({"publish_stream"});
  ASSERT_EQ(settled_status(client), "AUTHORISED");
}

// Returns Pending if the deadline passes, so a caller expecting Succeeded or Failed sees the
// mismatch.
GraphOutcome settled_outcome(GraphClient& client, GraphRequestId id) {
  GraphOutcome outcome = GraphOutcome::Pending;
  eventually([&] {
    outcome = client.graph_outcome(id);
    return outcome != GraphOutcome::Pending;
  });
  return outcome;
}

// The values hold the characters that form encoding must escape. An unescaped '&' in the picture
// address would split it into two fields, and an unescaped '+' in the caption would arrive as a
// space; the line break, quotes, '#' and non-ASCII letter must survive too.
TEST(GraphClient, FeedPostFieldsArriveIntactAndInOrder) {
  FakeGraph server;
  Recorder recorder;
  GraphClient client(settings_for(server), recorder, &recorder);
  log_in(server, client);
  const GraphFields fields = {
      {"message", "I have done a total of 119 reps of butt workout in 5 training days."},
      {"picture", "https://dravelle.example.com/icon.png?size=2&x=y"},
      {"link", "https://play.google.com/store/apps/details?id=com.dravelle"},
      {"name", "Korvessa"},
      {"caption", "Tamblin +100% = ok"},
      {"description", "Zürich\r\nline two; 'quotes' \"and\" #hash"},
  };
  // The path is given without a leading slash, though the server sees "/me/feed"; a path that
  // begins with one is refused.
  const GraphRequestId id = client.graph_request("me/feed", "POST", fields);
  EXPECT_EQ(settled_outcome(client, id), GraphOutcome::Succeeded);
  const auto posts = server.requests_to("/me/feed");
  ASSERT_EQ(posts.size(), 1u);
  Fields expected(fields.begin(), fields.end());
  // The client adds the token itself, after the caller's fields.
  expected.emplace_back("access_token", kUserToken);
  EXPECT_EQ(posts[0].fields, expected);
  EXPECT_EQ(client.graph_outcome(id), GraphOutcome::Succeeded) << "asking again changes nothing";
  expect_no_secret(recorder);
}

// A 200 alone is not success: the body needs a non-empty id and no error beside it. Only the row
// with code 190 drops the login, back to IDLE; after the other failures the client stays
// AUTHORISED and can post again.
TEST(GraphClient, AFailedPostIsReportedAsFailed) {
  struct Row {
    const char* name;
    Answer answer;
    const char* status_after;  // an expired token sends the user back through the login
    const char* logged;
  };
  const Row rows[] = {
      {"server error", {500, R"({"error":{"code":2}})"}, "AUTHORISED", "HTTP 500"},
      {"refused by the server", {403, R"({"error":{"code":200}})"}, "AUTHORISED", "HTTP 403"},
      {"token no longer valid", {400, R"({"error":{"code":190}})"}, "IDLE", "HTTP 400"},
      {"success without a body", {200, ""}, "AUTHORISED", "HTTP 200"},
      {"a 200 carrying an error",
       {200, R"({"error":{"message":"x","code":1}})"},
       "AUTHORISED",
       "HTTP 200 without a post id"},
      {"a 200 with no id", {200, R"({"success":true})"}, "AUTHORISED", "without a post id"},
      {"a 200 with an empty id", {200, R"({"id":""})"}, "AUTHORISED", "without a post id"},
      {"an id beside an error",
       {200, R"({"id":"10_20","error":{"code":1}})"},
       "AUTHORISED",
       "without a post id"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeGraph server;
    server.set_feed_answer(row.answer);
    Recorder recorder;
    GraphClient client(settings_for(server), recorder, &recorder);
    log_in(server, client);
    const GraphRequestId id = client.graph_request("me/feed", "POST", {{"message", "m"}});
    EXPECT_EQ(settled_outcome(client, id), GraphOutcome::Failed);
    EXPECT_EQ(client.status().word, row.status_after);
    bool logged = false;
    // A substring of any one line is enough, so the wording around it may change.
    for (const auto& line : recorder.lines) logged = logged || line.find(row.logged) != line.npos;
    EXPECT_TRUE(logged) << ::testing::PrintToString(recorder.lines);
    expect_no_secret(recorder);
  }
}

// Each row spoils one setting of an otherwise working set, so each is shown to be enough on its
// own to switch the client off. The server does run, which gives weight to the check that it
// received nothing.
TEST(GraphClient, WithoutSettingsItFailsWithoutTouchingTheNetwork) {
  struct Row {
    const char* name;
    void (*change)(GraphSettings&);
  };
  const Row rows[] = {
      {"no base address", [](GraphSettings& s) { s.base.clear(); }},
      {"no app id", [](GraphSettings& s) { s.app_id.clear(); }},
      {"no client token", [](GraphSettings& s) { s.client_token.clear(); }},
      {"plain http not allowed", [](GraphSettings& s) { s.allow_loopback_http = false; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeGraph server;
    GraphSettings settings = settings_for(server);
    row.change(settings);
    Recorder recorder;
    GraphClient client(settings, recorder, &recorder);
    client.init();
    // A client that can never log in refuses, so that a post ends instead of asking forever.
    EXPECT_EQ(client.status().word, "DENIED");
    client.login({"publish_stream"});
    EXPECT_EQ(client.status().word, "DENIED");
    // Still one line after init(), login() and several status reads: the reason is given once, not
    // per call.
    ASSERT_EQ(recorder.lines.size(), 1u) << "one line says why";
    EXPECT_TRUE(recorder.lines[0].starts_with("facebook sharing is off: this build has no"))
        << recorder.lines[0];
    EXPECT_TRUE(recorder.boxes.empty());
    const GraphRequestId id = client.graph_request("me/feed", "POST", {{"message", "m"}});
    EXPECT_EQ(client.graph_outcome(id), GraphOutcome::Failed);
    EXPECT_TRUE(server.requests().empty());
  }
  // The build of the tests has no Graph settings, so the shipped client is off too.
  Recorder recorder;
  // Never initialised here, yet it is DENIED from the start and gives its reason by the time of
  // the login. The exact text below holds only for a build without a Facebook app id.
  GraphClient built(net::graph_settings_from_build(), recorder, &recorder);
  EXPECT_EQ(built.status().word, "DENIED");
  built.login({"publish_stream"});
  EXPECT_EQ(recorder.lines,
            std::vector<std::string>{"facebook sharing is off: this build has no Facebook app id"});
}

// The client is logged in first, so the failures come from the request itself and not from a
// missing token. Other methods, parent paths, a leading slash, a query, a fragment and an empty
// path are all turned down before anything is sent.
TEST(GraphClient, RequestsTheClientDoesNotSendFailAtOnce) {
  FakeGraph server;
  Recorder recorder;
  GraphClient client(settings_for(server), recorder, &recorder);
  log_in(server, client);
  EXPECT_EQ(client.graph_outcome(client.graph_request("me/feed", "DELETE", {})),
            GraphOutcome::Failed);
  const char* const paths[] = {"../oauth", "/me/feed", "me/feed?x=1", "", "me/feed#a"};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(client.graph_outcome(client.graph_request(path, "POST", {})), GraphOutcome::Failed);
  }
  // Ids that belong to no request read as Failed and not Pending, so a caller polling one of them
  // stops.
  EXPECT_EQ(client.graph_outcome(0), GraphOutcome::Failed);
  EXPECT_EQ(client.graph_outcome(999), GraphOutcome::Failed);
  EXPECT_TRUE(server.requests_to("/me/feed").empty());
}

// The app on the headless platform, with the desktop Graph client as its social client.
class AppWithGraph {
 public:
  // Built in the order the members are declared: the recorder wraps the headless platform, and the
  // client logs and shows boxes through the recorder. That way the client's messages and the app's
  // own land in one event list, in order.
  explicit AppWithGraph(GraphSettings settings)
      : headless_(SystemKind::Other, 1),
        recorder_(headless_.platform()),
        client_(std::move(settings), recorder_, &recorder_) {
    const Platform base = recorder_.platform();
    // Every service comes from the recorder except the social one, where client_ takes its place.
    app_ = std::make_unique<App>(
        Platform{base.sound, base.links, base.display, base.system, base.clock, base.random,
                 base.dialogs, base.notifications, base.log, client_, base.ads, base.cues},
        dir_.path(), disk_);
    app_->launch();
  }
  // Events are collected after each frame and added to events_, so the checks see the whole run
  // and not just the last frame.
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      app_->runtime().step();
      headless_.advance_frame();
      for (const auto& event : recorder_.take_events()) events_.push_back(event_json(event));
    }
  }
  // The tap is only queued; the frame that follows lets the app act on it.
  void tap(double x, double y) {
    app_->runtime().queue_tap(Tap{x, y});
    frames(1);
  }
  bool post_live() {
    for (const Controller* c : app_->runtime().live_controllers()) {
      if (c->name() == "facebook_post") return true;
    }
    return false;
  }
  // Frames run, a little apart, until the post has ended; false if it never does.
  bool run_until_the_post_ends(const std::function<void()>& each_frame = {}) {
    // Simulated frames take hardly any real time, while the client's requests do. The short sleep
    // that eventually() makes between frames gives its worker time to get on.
    return eventually([&] {
      // `each_frame` also runs after the frame in which the post ended, so a callback that cares
      // must ask post_live() itself.
      frames(1);
      if (each_frame) each_frame();
      return !post_live();
    });
  }
  std::vector<std::string> logs() {
    std::vector<std::string> out;
    for (const auto& e : events_with(events_, "log")) out.push_back(e["log"].get<std::string>());
    return out;
  }
  std::vector<Json> events_;

 private:
  TempDir dir_;
  PosixFileSystem disk_;
  HeadlessPlatform headless_;
  RecordingPlatform recorder_;
  GraphClient client_;
  // Declared last so that it is destroyed first, while the disk, platform and client it uses still
  // exist.
  std::unique_ptr<App> app_;
};

// Each tap first waits out the input delay of its screen. The post is live as soon as the second
// tap's frame has run.
void tap_record_facebook(AppWithGraph& app) {
  app.frames(kInputDelay);
  app.tap(320, 710);  // Record
  app.frames(kInputDelay);
  app.tap(320, 750);  // Facebook
  ASSERT_TRUE(app.post_live());
}

TEST(GraphClientInTheApp, TheWallPostLogsInThenPostsAndConfirms) {
  FakeGraph server;
  server.script_statuses({kPending, kAllowed});
  AppWithGraph app(settings_for(server));
  tap_record_facebook(app);
  ASSERT_TRUE(app.run_until_the_post_ends());
  // The order is part of the check: the code comes first, the confirmation only after the post has
  // succeeded.
  EXPECT_EQ(
      events_with(app.events_, "message_box"),
      (std::vector<Json>{Json({{"message_box", std::string("To post to Facebook, open ") + kLink +
                                                   " and enter the code " + kUserCode}}),
                         Json({{"message_box", "Your Record Have Been Posted To Facebook!"}})}));
  const auto posts = server.requests_to("/me/feed");
  ASSERT_EQ(posts.size(), 1u);
  // Zero reps and days, because the app starts on an empty temporary folder.
  EXPECT_EQ(field(posts[0], "message"),
            "I have done a total of 0 reps of butt workout in 0 training days.");
  for (const auto& line : app.logs()) EXPECT_EQ(line.find(kUserToken), std::string::npos) << line;
}

// With a poll every 30 frames the first falls on frame 1 after the tap and the second on frame 31.
// The post must therefore be live after 1 + 29 = 30 frames and gone one frame later.
TEST(GraphClientInTheApp, WithoutAnAppIdThePostAsksOnceAndEndsAtItsSecondPoll) {
  AppWithGraph app(GraphSettings{});
  tap_record_facebook(app);
  // Frame by frame after the tap: the first poll asks, the second, a second later, ends it.
  app.frames(1);
  EXPECT_TRUE(app.post_live());
  app.frames(29);
  EXPECT_TRUE(app.post_live()) << "ended before its second poll";
  app.frames(1);
  EXPECT_FALSE(app.post_live()) << "still polling after its second poll";
  // Each poll logs the status it read; the reason stands between them, since the first poll asks
  // for a login and the client answers with why it cannot.
  EXPECT_EQ(app.logs(), (std::vector<std::string>{
                            "facebook status: DENIED",
                            "facebook sharing is off: this build has no Facebook app id",
                            "facebook status: DENIED",
                        }));
  EXPECT_TRUE(events_with(app.events_, "message_box").empty());
  // Long enough for three more polls, had the post gone on.
  app.frames(90);
  EXPECT_EQ(app.logs().size(), 3u) << "nothing more is logged once the post has ended";
}

// The login succeeds and the feed request then hangs until the client's own timeout, cut to 300 ms
// here to keep the test short.
TEST(GraphClientInTheApp, AServerThatNeverAnswersEndsThePostAsAFailure) {
  FakeGraph server;
  server.script_statuses({kAllowed});
  server.never_answer_feed();
  GraphSettings settings = settings_for(server);
  settings.request_timeout = std::chrono::milliseconds(300);
  AppWithGraph app(settings);
  tap_record_facebook(app);
  int frames_while_unanswered = 0;
  ASSERT_TRUE(app.run_until_the_post_ends([&] {
    // Counts the frames run after the server received the request and before the post ended. A
    // client that blocked the frame loop until the timeout would leave this at 1 at most.
    if (!server.requests_to("/me/feed").empty() && app.post_live()) ++frames_while_unanswered;
  }));
  // The loop went on while the server sat on the request.
  EXPECT_GT(frames_while_unanswered, 1);
  EXPECT_TRUE(events_with(app.events_, "message_box").size() == 1u)
      << "only the login code, no confirmation";
  const auto logs = app.logs();
  ASSERT_FALSE(logs.empty());
  EXPECT_NE(std::find(logs.begin(), logs.end(), "facebook post failed"), logs.end());
}

}  // namespace
}  // namespace dravelle::test
