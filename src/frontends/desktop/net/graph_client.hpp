// The desktop's social client: the Graph API over HTTPS, with the device login flow. All network
// work runs on one worker thread; the frame loop only reads what the worker left behind.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "frontends/desktop/net/http_post.hpp"
#include "platform/platform.hpp"

namespace dravelle::net {

/// Where the Graph API lives and who the app is. With any of the three empty, or a base address
/// that is not https, the client is off.
struct GraphSettings {
  std::string base;  ///< e.g. "https://graph.facebook.com/v19.0", no trailing slash needed
  std::string app_id;
  std::string client_token;
  /// The longest one request may take before it counts as failed.
  std::chrono::milliseconds request_timeout{30'000};
  /// The shortest wait between two login polls, whatever the server asks for.
  std::chrono::milliseconds min_poll_interval{1'000};
  /// Plain http to a loopback address, for a stand-in server in tests.
  bool allow_loopback_http = false;
};

/// The settings fixed at build time.
[[nodiscard]] GraphSettings graph_settings_from_build();

/// A Social client for the desktop. The access token lives in this object's memory only.
class GraphClient final : public Social {
 public:
  /// `log` gets the client's diagnostic lines and `dialogs` (optional) shows the login code;
  /// both are called on the frame loop only, from status() and the other calls.
  GraphClient(GraphSettings settings, Log& log, Dialogs* dialogs);
  /// Cancels what is under way and waits for the worker to stop.
  ~GraphClient() override;
  GraphClient(const GraphClient&) = delete;
  GraphClient& operator=(const GraphClient&) = delete;

  /// Lets the login open its code page in the browser, when the server names the known page.
  void open_links_with(Links& links) { links_ = &links; }

  void init() override;
  /// Idle, Waiting, Authorised, Denied or Failed; always Denied when the build's settings leave
  /// the client off.
  [[nodiscard]] SocialStatus status() override;
  /// Starts the device login unless one is under way or the user is already authorised; when
  /// off, only logs why.
  void login(const std::vector<std::string>& permissions) override;
  /// Queues a POST of `fields` to `path` with the user's token; only "POST" is sent.
  GraphRequestId graph_request(std::string_view path, std::string_view method,
                               const GraphFields& fields) override;
  [[nodiscard]] GraphOutcome graph_outcome(GraphRequestId id) override;

 private:
  enum class State { Off, Idle, Waiting, Authorised, Denied, Failed };
  struct LoginJob {
    std::string scope;
  };
  struct PostJob {
    GraphRequestId id;
    std::string path;
    GraphFields fields;
  };
  using Job = std::variant<LoginJob, PostJob>;

  void enqueue(Job job);
  void run_worker();
  void run_login(const LoginJob& job);
  void run_post(const PostJob& job);
  // Waits up to `pause`; false once the client is stopping.
  bool pause_for(std::chrono::milliseconds pause);
  void set_state(State state);
  void note(std::string line);
  // Hands queued log lines and the login code to the platform; frame loop only.
  void deliver();
  [[nodiscard]] std::string app_token() const;
  [[nodiscard]] std::string address(std::string_view path) const;

  GraphSettings settings_;
  std::string off_reason_;  // empty when the settings let the client work; fixed at construction
  HttpLimits limits_;
  Log& log_;
  Dialogs* dialogs_;
  Links* links_ = nullptr;

  std::mutex mutex_;
  std::condition_variable wake_;
  State state_;
  std::string token_;  // the user's access token; never leaves this object but to the server
  std::deque<Job> jobs_;
  std::vector<std::string> notes_;
  std::optional<std::string> login_notice_;
  bool notice_link_known_ = false;  // the server's page is the build's own, so it may be opened
  std::map<GraphRequestId, GraphOutcome> outcomes_;
  GraphRequestId next_id_ = 1;
  std::atomic<bool> stopping_{false};
  std::thread worker_;  // started by the first job
};

}  // namespace dravelle::net
