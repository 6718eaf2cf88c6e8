// The frame loop: controllers, their timers and events, rooms, hand-over and restart.
//
// One frame, in this order:
//   1. timers count down; a timer that reaches zero fires;
//   2. queued taps are delivered, each to every controller live when its delivery began;
//   3. dialog answers are delivered the same way;
//   4. per-frame updates;
//   5. draws, into a fresh draw list.
// A room change or restart asked for inside a handler takes effect once that handler is done.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/draw_list.hpp"
#include "platform/frame_rate.hpp"
#include "platform/platform.hpp"
#include "platform/span.hpp"

namespace dravelle {

/// The app's four rooms.
enum class Room { Start, Training, Record, Setting };

/// The room's name as the headless driver prints it ("rm_start").
[[nodiscard]] std::string_view room_name(Room room);

/// A tap's position in layout units.
struct Tap {
  double x = 0;
  double y = 0;
  friend bool operator==(const Tap&, const Tap&) = default;
};

/// Where a tap fires one of a screen's buttons: the band its tap handler tests, in layout units.
struct TapArea {
  Span x;
  Span y;
  [[nodiscard]] constexpr bool contains(Tap tap) const {
    return x.contains(tap.x) && y.contains(tap.y);
  }
  friend constexpr bool operator==(const TapArea&, const TapArea&) = default;
};

/// Screens belong to a room and end when it is left; background controllers live on.
enum class Role { Screen, Background };

class Runtime;

/// The unit of every screen and of the two background controllers. Every event handler runs to
/// its end; a controller that ends itself gets no later event.
class Controller {
 public:
  virtual ~Controller() = default;
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  /// The controller's name ("start_control"), as the headless driver prints it.
  [[nodiscard]] virtual std::string_view name() const = 0;
  /// Whether a room change ends this controller.
  [[nodiscard]] virtual Role role() const { return Role::Screen; }

  /// Runs once, at once, when the controller is created.
  virtual void on_create() {}
  /// Runs when timer `index` (0 or 1) runs out.
  virtual void on_timer(int index) { (void)index; }
  /// Runs for every tap anywhere on the screen.
  virtual void on_tap(Tap tap) { (void)tap; }
  /// Runs for every dialog answer; each controller checks the id against its own prompt.
  virtual void on_dialog(const DialogAnswer& answer) { (void)answer; }
  /// Runs every frame, before any controller draws.
  virtual void on_update() {}
  /// Frames from now in which neither its updates nor its draw change anything but counters
  /// that on_updates() keeps (an animation's next picture, a poll): how long a still screen may
  /// sleep, as far as this controller goes. Its timers are counted apart.
  [[nodiscard]] virtual std::uint64_t still_frames() const { return kForever; }
  /// No change ever comes by itself.
  static constexpr std::uint64_t kForever = ~std::uint64_t{0};
  /// Runs in place of `frames` per-frame updates in a row between which nothing else ran (no
  /// timer, tap or answer): a catch-up runs such frames together. It must leave the controller
  /// as that many on_update() calls would; a controller whose update does the same every time,
  /// or counts, says so here and spares the calls.
  virtual void on_updates(std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames; ++i) on_update();
  }
  /// Draws the controller's whole screen, every frame.
  virtual void on_draw(DrawList& draw) { (void)draw; }
  /// Runs once when the controller ends, by whatever path.
  virtual void on_end() {}

  /// The bands its tap handler tests, in the order it tests them; none for a controller without
  /// buttons. For front ends that need to know where the buttons are: what counts as a tap, and
  /// what a screen reader or a keyboard is offered.
  [[nodiscard]] virtual std::vector<TapArea> tap_areas() const { return {}; }
  /// What the screen is called ("Training overview"), for front ends that name it to a screen
  /// reader; the screens' drawn texts stay as they are. Empty for a controller without one.
  [[nodiscard]] virtual std::string title() const { return {}; }
  /// What the screen's large number counts ("squats"), read after it; empty for none.
  [[nodiscard]] virtual std::string counted() const { return {}; }
  /// One more than the number of controllers created before it in this run: tells a screen from
  /// the one it handed over to, even of the same kind.
  [[nodiscard]] std::uint64_t serial() const { return serial_; }

 protected:
  explicit Controller(Runtime& runtime) : runtime_(runtime) {}

  /// Arms timer `index` to run out after `frames` frames; arming again replaces the count.
  void arm_timer(int index, int frames);
  /// Ends this controller; the running handler still goes on to its end.
  void end();
  [[nodiscard]] Runtime& runtime() const { return runtime_; }

 private:
  friend class Runtime;
  Runtime& runtime_;
  std::array<int, 2> timers_{0, 0};  // frames to go; 0 is disarmed
  bool live_ = true;
  std::uint64_t serial_ = 0;
};

/// Owns the live controllers and steps them frame by frame.
class Runtime {
 public:
  /// Makes the controller that must come to life when a room is entered.
  using RoomFactory = std::function<std::unique_ptr<Controller>(Runtime&, Room)>;
  /// Creates the background controllers of a run; called at launch and after each restart.
  using LaunchHook = std::function<void(Runtime&)>;
  /// Work of the app's own that runs at the start of every frame, before any handler.
  using StepHook = std::function<void(Runtime&)>;

  Runtime(Platform& platform, RoomFactory rooms, LaunchHook on_launch);
  ~Runtime();
  /// Ends every live controller, as quitting the app does; the owner calls it while what the
  /// controllers use still exists.
  void shutdown();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// Enters the first room and runs the launch hook; call once, before the first frame.
  void launch();
  /// Runs one frame.
  void step() { step(Part::All); }
  /// Runs `frames` frames as that many step() calls would, but draws only in the last: the app
  /// catching up on a time in which it could not run. Taps and answers waiting, which came as
  /// it ran again, reach the last frame. Frames in which no timer runs out run together, so a
  /// day costs what its timers' firings cost.
  /// `before(n)` runs before each run of n frames (1 for a frame stepped alone), `after(n)`
  /// after it; either may be empty.
  void catch_up(std::uint64_t frames, const std::function<void(std::uint64_t)>& before = {},
                const std::function<void(std::uint64_t)>& after = {});
  /// The frames from now in which nothing can change without input: no timer runs out, no
  /// controller's picture moves, the step hook has nothing to do. A front end sleeps through them.
  [[nodiscard]] std::uint64_t still_frames() const;
  /// The frames from now in which no timer runs out.
  [[nodiscard]] std::uint64_t quiet_frames() const;
  /// Sets what runs at the start of every frame, and whether it has work in every frame (a
  /// held save to try again), so that the app does not sleep.
  void on_step(StepHook hook, std::function<bool()> busy = {}) {
    on_step_ = std::move(hook);
    step_busy_ = std::move(busy);
  }
  /// Queues a tap for the next frame.
  void queue_tap(Tap tap) { pending_taps_.push_back(tap); }

  /// Adds a controller and runs its creation at once; returns it for the caller's use.
  template <class T>
  T& create(std::unique_ptr<T> controller) {
    T& ref = *controller;
    adopt(std::move(controller));
    return ref;
  }
  /// Changes room once the running handler has finished.
  void change_room(Room room);
  /// Ends every controller and starts again at rm_start once the running handler has finished.
  void restart();

  [[nodiscard]] Platform& platform() const { return platform_; }
  [[nodiscard]] Room room() const { return room_; }
  /// Frames run so far.
  [[nodiscard]] std::uint64_t frame() const { return frame_; }
  /// The last frame's draw calls.
  [[nodiscard]] const DrawList& last_draw() const { return draw_; }
  /// Live controllers in creation order.
  [[nodiscard]] std::vector<const Controller*> live_controllers() const;
  /// The tap areas of every live controller, in the order a tap is handed to them.
  [[nodiscard]] std::vector<TapArea> tap_areas() const;

 private:
  friend class Controller;
  // A frame of a catch-up but its last runs only the timers and the updates.
  enum class Part { All, TimersAndUpdates };
  void step(Part part);
  // Runs `frames` quiet frames at once (at most quiet_frames()).
  void skip(std::uint64_t frames);
  void adopt(std::unique_ptr<Controller> controller);
  void end_controller(Controller& controller);
  void enter(Room room);
  std::vector<Controller*> snapshot() const;
  // Runs one top-level handler, then applies what it asked for.
  template <class F>
  void dispatch(Controller& controller, F&& handler);
  void settle();
  void purge();

  Platform& platform_;
  RoomFactory rooms_;
  LaunchHook on_launch_;
  StepHook on_step_;
  std::function<bool()> step_busy_;
  std::vector<std::unique_ptr<Controller>> controllers_;
  std::vector<Tap> pending_taps_;
  DrawList draw_;
  Room room_ = Room::Start;
  std::uint64_t frame_ = 0;
  std::uint64_t created_ = 0;
  int depth_ = 0;
  bool pending_restart_ = false;
  bool has_pending_room_ = false;
  Room pending_room_ = Room::Start;
};

}  // namespace dravelle
