// The engine facilities that screens and services call. Each is a small interface so that the
// desktop front end (frontends/desktop) and the headless one (frontends/headless) can stand
// behind it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "core/date_time.hpp"

namespace dravelle {

/// The name of the app's one sound, played on every tap.
inline constexpr std::string_view kClickSound = "snd_click";

/// The sound that tells the end of a rest, made as the click is and unlike it.
inline constexpr std::string_view kRestOverSound = "snd_rest_over";

/// Plays a named sound once.
class Sound {
 public:
  virtual ~Sound() = default;
  /// Plays `name` (the app's one sound is kClickSound) once, without waiting for it.
  virtual void play(std::string_view name) = 0;
};

/// The links the app opens, by role; their addresses are build settings.
enum class LinkRole {
  CompanionApp,
  ExerciseVideos,
  MakerIos,
  MakerOther,
  FullEdition,
  DeviceLogin,  // where the social login asks the user to enter a code
};

/// The role's name as the headless driver prints it ("companion_app").
[[nodiscard]] std::string_view link_role_name(LinkRole role);
/// The role's address, from the build settings.
[[nodiscard]] std::string_view link_address(LinkRole role);

/// Opens store pages and web pages outside the app.
class Links {
 public:
  virtual ~Links() = default;
  /// Opens the link of `role`; the outcome is not reported.
  virtual void open(LinkRole role) = 0;
};

/// Keeps the screen from dimming and locking.
class Display {
 public:
  virtual ~Display() = default;
  /// Asks the system to keep the screen awake while the app runs.
  virtual void keep_awake() = 0;
};

/// Which system the app runs on, as far as the app cares.
enum class SystemKind { Ios, Other };

/// The system's identity.
class System {
 public:
  virtual ~System() = default;
  [[nodiscard]] virtual SystemKind kind() const = 0;
};

/// Uniform random choices.
class Random {
 public:
  virtual ~Random() = default;
  /// An index in [0, count), each equally likely; `count` is at least 1.
  virtual int choose(int count) = 0;
};

/// The answer to a number prompt, delivered in a later frame.
struct DialogAnswer {
  int id = 0;
  bool confirmed = false;  ///< false when the user cancelled
  int number = 0;
};

/// Asynchronous dialogs.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  /// Opens a prompt for a whole number; returns its id, which the answer carries.
  virtual int prompt_number(std::string_view text, int default_number) = 0;
  /// Shows a message that does not block and whose dismissal is not awaited.
  virtual void message_box(std::string_view text) = 0;
  /// The answers that arrived since the last call, oldest first; the runtime calls it once a
  /// frame.
  virtual std::vector<DialogAnswer> take_answers() = 0;
};

/// Local notifications, handed to the system's scheduler.
class Notifications {
 public:
  virtual ~Notifications() = default;
  /// Schedules one notification at `at`.
  virtual void schedule(DateTime at, std::string_view title, std::string_view message,
                        std::string_view data) = 0;
};

/// A moment the user is told of as it comes, whether or not they are looking at the screen.
enum class Cue { RestOver };

/// The cue's name as the headless driver prints it ("rest_over").
[[nodiscard]] std::string_view cue_name(Cue cue);

/// Tells the user of a moment at once: a sound of its own and a vibration where the device has
/// one (unless the user turned them off), and, while the app is not in front, a system
/// notification with `title` and `message` and the window's request for attention.
class Cues {
 public:
  virtual ~Cues() = default;
  virtual void give(Cue cue, std::string_view title, std::string_view message) = 0;
};

/// The debug log.
class Log {
 public:
  virtual ~Log() = default;
  /// Writes one line.
  virtual void line(std::string_view text) = 0;
};

/// Text fields of a Graph request, in the order they are sent.
using GraphFields = std::vector<std::pair<std::string, std::string>>;

/// What became of a Graph request: still under way, answered with success, or failed.
enum class GraphOutcome { Pending, Succeeded, Failed };

/// Names one Graph request, so its outcome can be asked for later.
using GraphRequestId = int;

/// What the social client is doing, as far as the wall post acts on it.
enum class SocialState {
  Idle,        ///< not logged in
  Waiting,     ///< a login is under way: the user has yet to allow or refuse it
  Authorised,  ///< logged in and allowed to post
  Denied,      ///< the user refused, or sharing is off
  Failed,      ///< the last login failed
};

/// The state's name as the client reports it ("IDLE", "WAITING", "AUTHORISED", ...).
[[nodiscard]] std::string_view social_state_name(SocialState state);

/// The social client's status: its state, and the client's own word for it, which the wall
/// post's log line shows. A client may have words of its own for waiting.
struct SocialStatus {
  SocialState state = SocialState::Idle;
  std::string word;

  /// A status in the state's own name.
  [[nodiscard]] static SocialStatus of(SocialState state) {
    return SocialStatus{state, std::string(social_state_name(state))};
  }
};

/// The social network's client.
class Social {
 public:
  virtual ~Social() = default;
  /// Sets the client up; safe to call again.
  virtual void init() = 0;
  /// What the client is doing now.
  [[nodiscard]] virtual SocialStatus status() = 0;
  /// Starts a login asking for `permissions`; its outcome shows in later statuses.
  virtual void login(const std::vector<std::string>& permissions) = 0;
  /// Sends a Graph request without waiting for its answer; the id names it for graph_outcome.
  virtual GraphRequestId graph_request(std::string_view path, std::string_view method,
                                       const GraphFields& fields) = 0;
  /// What became of request `id` so far; an id never handed out reads as failed.
  [[nodiscard]] virtual GraphOutcome graph_outcome(GraphRequestId id) = 0;
};

/// The interstitial's status as the advertising client reports it; only Ready lets it be shown.
enum class InterstitialStatus {
  Idle,     ///< nothing asked for yet
  Loading,  ///< a load is under way
  Ready,    ///< loaded: it can be shown
  Showing,  ///< on screen
  Closed,   ///< shown and closed
  Other,    ///< a status of the client's own, not ready
};

/// The advertising client.
class Ads {
 public:
  virtual ~Ads() = default;
  /// Sets the client up with the banner's and the interstitial's ad-unit ids.
  virtual void init(std::string_view banner_unit, std::string_view interstitial_unit) = 0;
  /// Shows the banner in the strip below the screen content.
  virtual void add_banner() = 0;
  /// Starts loading an interstitial.
  virtual void load_interstitial() = 0;
  /// The interstitial's status; Ready once it can be shown.
  [[nodiscard]] virtual InterstitialStatus interstitial_status() = 0;
  /// Shows the loaded interstitial over the app.
  virtual void show_interstitial() = 0;
};

/// Every facility in one place, handed to the runtime and the controllers.
struct Platform {
  Sound& sound;
  Links& links;
  Display& display;
  System& system;
  Clock& clock;
  Random& random;
  Dialogs& dialogs;
  Notifications& notifications;
  Log& log;
  Social& social;
  Ads& ads;
  Cues& cues;
};

}  // namespace dravelle
