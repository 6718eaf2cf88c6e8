// The frame loop's contract, with small controllers that record what they are given.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontends/headless/headless_platform.hpp"
#include "platform/runtime.hpp"

namespace dravelle {
namespace {

using Log = std::vector<std::string>;

// Records every event it receives; optional hooks act inside the handlers.
class Probe final : public Controller {
 public:
  // The log is held by reference and shared by all probes of a test, which gives one sequence
  // across controllers. It must outlive them.
  Probe(Runtime& runtime, std::string label, Log& log, Role role = Role::Screen)
      : Controller(runtime), label_(std::move(label)), log_(log), role_(role) {}

  // The view points into label_, so it is valid only while the probe lives; live() copies the
  // names for that reason.
  [[nodiscard]] std::string_view name() const override { return label_; }
  [[nodiscard]] Role role() const override { return role_; }
  void on_create() override {
    // The line is logged before the hook runs, so whatever the hook causes appears after it.
    log_.push_back(label_ + ":create");
    if (create_hook) create_hook(*this);
  }
  void on_timer(int index) override {
    log_.push_back(label_ + ":timer" + std::to_string(index));
    if (timer_hook) timer_hook(*this, index);
  }
  void on_tap(Tap tap) override {
    // The tap's y serves as its number in the log: Tap{0, 10} becomes "tap10". Tests give each tap
    // its own y to tell them apart.
    log_.push_back(label_ + ":tap" + std::to_string(static_cast<int>(tap.y)));
    if (tap_hook) tap_hook(*this);
    // Logged after the hook, this line proves that a handler runs to its end even when the hook
    // ended the controller or asked for another room.
    log_.push_back(label_ + ":tap-end");
  }
  void on_dialog(const DialogAnswer& answer) override {
    log_.push_back(label_ + ":dialog" + std::to_string(answer.id));
  }
  void on_update() override { log_.push_back(label_ + ":update"); }
  void on_draw(DrawList& draw) override {
    log_.push_back(label_ + ":draw");
    draw.text(label_, Font::Body, 0, 0);
  }
  void on_end() override { log_.push_back(label_ + ":end"); }

  // These two let a test arm timers and end a probe from outside its handlers, or from another
  // probe's hook.
  void arm(int index, int frames) { arm_timer(index, frames); }
  void finish() { end(); }

  // The hooks are empty unless a test sets them, and each handler checks before calling, since
  // calling an empty std::function throws.
  std::function<void(Probe&)> create_hook;
  std::function<void(Probe&, int)> timer_hook;
  std::function<void(Probe&)> tap_hook;

 private:
  std::string label_;
  Log& log_;
  Role role_;
};

class RuntimeTest : public ::testing::Test {
 protected:
  // The first function builds a room's controller as a probe named after the room, which is why
  // "rm_start" heads most logs. The second lets a test add controllers at launch, and again at
  // every restart.
  RuntimeTest()
      : platform_(SystemKind::Other, 1),
        facilities_(platform_.platform()),
        runtime_(
            facilities_,
            [this](Runtime& rt, Room room) {
              auto probe = std::make_unique<Probe>(rt, std::string(room_name(room)), log_);
              if (room_hook) room_hook(*probe);
              return probe;
            },
            [this](Runtime& rt) {
              if (launch_hook) launch_hook(rt);
            }) {}

  // The runtime takes ownership of the probe. The returned reference is for use while that
  // controller still exists.
  Probe& add(const std::string& label, Role role = Role::Screen) {
    return runtime_.create(std::make_unique<Probe>(runtime_, label, log_, role));
  }
  std::vector<std::string> live() {
    std::vector<std::string> names;
    for (const Controller* c : runtime_.live_controllers()) names.emplace_back(c->name());
    return names;
  }

  // The order of these members matters. Each is built from those above it, and runtime_, being
  // last, is destroyed first, while the log and hooks its probes use still exist.
  HeadlessPlatform platform_;
  Platform facilities_;
  Log log_;
  std::function<void(Probe&)> room_hook;
  std::function<void(Runtime&)> launch_hook;
  Runtime runtime_;
};

TEST_F(RuntimeTest, OneFrameRunsTimersTapsDialogsUpdatesThenDraws) {
  runtime_.launch();
  Probe& probe = add("p");
  probe.arm(0, 1);
  runtime_.queue_tap(Tap{0, 10});
  platform_.prompt_number("q", 1);
  ASSERT_TRUE(platform_.answer_prompt(5));
  // Clearing drops the lines of creation, so the log holds exactly one frame.
  log_.clear();
  runtime_.step();
  // Each kind of event goes to all controllers, in order of creation, before the next kind starts.
  // A dialog answer reaches every controller, so a receiver has to compare the id with that of its
  // own prompt.
  EXPECT_EQ(log_, (Log{"p:timer0", "rm_start:tap10", "rm_start:tap-end", "p:tap10", "p:tap-end",
                       "rm_start:dialog1", "p:dialog1", "rm_start:update", "p:update",
                       "rm_start:draw", "p:draw"}));
  ASSERT_EQ(runtime_.last_draw().commands().size(), 2u);
}

TEST_F(RuntimeTest, TimerRunsOutAfterItsFrameCountAndOnlyOnce) {
  runtime_.launch();
  Probe& probe = add("p");
  probe.arm(1, 3);
  std::vector<int> fired_at;
  // The frame number already counts the step in progress when a timer handler runs. A timer of 3
  // armed at frame 0 therefore fires in the third step and reports 3.
  probe.timer_hook = [&](Probe&, int) { fired_at.push_back(static_cast<int>(runtime_.frame())); };
  for (int i = 0; i < 10; ++i) runtime_.step();
  EXPECT_EQ(fired_at, (std::vector<int>{3}));
}

TEST_F(RuntimeTest, TimerHandlerCanArmItselfAgain) {
  runtime_.launch();
  Probe& probe = add("p");
  probe.arm(0, 2);
  std::vector<int> fired_at;
  probe.timer_hook = [&](Probe& self, int) {
    fired_at.push_back(static_cast<int>(runtime_.frame()));
    // Arming inside the handler counts from the current frame: 2 + 2 = 4, then 6. The runtime must
    // not clear the timer after the handler returns, or this new count would be lost.
    self.arm(0, 2);
  };
  for (int i = 0; i < 6; ++i) runtime_.step();
  EXPECT_EQ(fired_at, (std::vector<int>{2, 4, 6}));
}

TEST_F(RuntimeTest, ControllerCreatedDuringATapDoesNotGetThatTap) {
  runtime_.launch();
  Probe& first = add("first");
  first.tap_hook = [&](Probe& self) {
    add("second");
    self.finish();
  };
  runtime_.queue_tap(Tap{0, 1});
  log_.clear();
  runtime_.step();
  // Creation and ending both act at once, inside the tap handler. The new probe misses the tap,
  // because the receivers were fixed before it existed, but it takes part in the same frame's
  // update and draw.
  EXPECT_EQ(log_, (Log{"rm_start:tap1", "rm_start:tap-end", "first:tap1", "second:create",
                       "first:end", "first:tap-end", "rm_start:update", "second:update",
                       "rm_start:draw", "second:draw"}));
  runtime_.queue_tap(Tap{0, 2});
  runtime_.step();
  EXPECT_NE(std::find(log_.begin(), log_.end(), "second:tap2"), log_.end());
}

TEST_F(RuntimeTest, EndedControllerFinishesItsHandlerAndGetsNothingLater) {
  runtime_.launch();
  Probe& doomed = add("doomed");
  Probe& killer = add("killer");
  killer.arm(0, 1);
  killer.timer_hook = [&](Probe&, int) { doomed.finish(); };
  // Both timers run out in the same frame, and doomed comes first because it was created first.
  doomed.arm(0, 1);
  log_.clear();
  runtime_.queue_tap(Tap{0, 3});
  runtime_.step();
  // doomed's timer ran before killer's ended it; after that it receives nothing.
  EXPECT_EQ(log_.front(), "doomed:timer0");
  // The first three lines are doomed's timer, killer's timer and doomed's end. From the fourth on,
  // no line may start with "doomed", which rfind with position 0 tests.
  for (const std::string& line : std::vector<std::string>(log_.begin() + 3, log_.end())) {
    EXPECT_EQ(line.rfind("doomed", 0), std::string::npos) << line;
  }
  EXPECT_EQ(live(), (std::vector<std::string>{"rm_start", "killer"}));
}

TEST_F(RuntimeTest, RoomChangeWaitsForTheHandlerThenSwapsScreensOnly) {
  runtime_.launch();
  add("banner", Role::Background);
  Probe& screen = add("screen");
  screen.tap_hook = [&](Probe&) {
    // The call only notes the request. The old screens end once the handler has returned, so code
    // after it still runs with its controller alive.
    runtime_.change_room(Room::Record);
    log_.push_back("after-change-request");
  };
  log_.clear();
  runtime_.queue_tap(Tap{0, 4});
  runtime_.step();
  const Log expected_start{"rm_start:tap4",   "rm_start:tap-end", "banner:tap4",
                           "banner:tap-end",  "screen:tap4",      "after-change-request",
                           "screen:tap-end",  "rm_start:end",     "screen:end",
                           "rm_record:create"};
  // The length is asserted first because the next check forms an iterator that far into the log.
  // Only the start is compared, as updates and draws of the new room follow.
  ASSERT_GE(log_.size(), expected_start.size());
  EXPECT_EQ(Log(log_.begin(), log_.begin() + static_cast<long>(expected_start.size())),
            expected_start);
  EXPECT_EQ(runtime_.room(), Room::Record);
  // The background controller survives the change and keeps its place ahead of the new screen.
  EXPECT_EQ(live(), (std::vector<std::string>{"banner", "rm_record"}));
}

TEST_F(RuntimeTest, ControllersLeftInTheTapSnapshotAreSkippedOnceARoomChangeEndsThem) {
  runtime_.launch();
  Probe& leaver = add("leaver");
  add("bystander");
  // The change is carried out between two receivers of one tap, not at the end of the frame. The
  // bystander was due to get this tap but has ended by then.
  leaver.tap_hook = [&](Probe&) { runtime_.change_room(Room::Setting); };
  log_.clear();
  runtime_.queue_tap(Tap{0, 5});
  runtime_.step();
  EXPECT_EQ(std::find(log_.begin(), log_.end(), "bystander:tap5"), log_.end());
}

TEST_F(RuntimeTest, RestartEndsEveryControllerAndLaunchesAgain) {
  int launches = 0;
  launch_hook = [&](Runtime& rt) {
    ++launches;
    rt.create(std::make_unique<Probe>(rt, "ads", log_, Role::Background));
  };
  runtime_.launch();
  runtime_.change_room(Room::Setting);
  Probe& screen = add("reset");
  screen.tap_hook = [&](Probe&) { runtime_.restart(); };
  runtime_.queue_tap(Tap{0, 6});
  runtime_.step();
  // One launch comes from launch() and one from restart().
  EXPECT_EQ(launches, 2);
  EXPECT_EQ(runtime_.room(), Room::Start);
  // Unlike a room change, a restart ends background controllers too. The room's own controller is
  // created before the launch hook adds its one.
  EXPECT_EQ(live(), (std::vector<std::string>{"rm_start", "ads"}));
  EXPECT_NE(std::find(log_.begin(), log_.end(), "ads:end"), log_.end());
}

TEST_F(RuntimeTest, HandOverThatEndsFirstStillCreatesTheNextScreen) {
  runtime_.launch();
  Probe& screen = add("one");
  screen.tap_hook = [&](Probe& self) {
    // The running hook is a member of the probe that ends here, so the runtime has to keep the
    // probe until its handler returns. Destroying it at once would pull the function away while it
    // executes.
    self.finish();
    add("two");
  };
  runtime_.queue_tap(Tap{0, 7});
  runtime_.step();
  EXPECT_EQ(live(), (std::vector<std::string>{"rm_start", "two"}));
  EXPECT_NE(std::find(log_.begin(), log_.end(), "one:tap-end"), log_.end());
}

}  // namespace
}  // namespace dravelle
