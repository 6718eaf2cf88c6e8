/*
 * Drives the app frame by frame: counts timers down, hands taps, dialog answers, updates and draws
 * to the controllers, and applies room changes and restarts between handlers. The depth_ count
 * makes such requests wait until the outermost handler returns, when settle() carries them out.
 * Ended controllers are only marked dead; purge() frees them at the end of a frame, so the raw
 * pointers in a snapshot stay valid until then. catch_up() mixes single steps with skips over
 * frames in which no timer runs out.
 */
#include "platform/runtime.hpp"

#include <algorithm>
#include <limits>
#include <utility>

namespace dravelle {

std::string_view room_name(Room room) {
  switch (room) {
    case Room::Start:
      return "rm_start";
    case Room::Training:
      return "rm_training";
    case Room::Record:
      return "rm_record";
    case Room::Setting:
      return "rm_setting";
  }
  return "rm_start";
}

void Controller::arm_timer(int index, int frames) {
  if (index < 0 || index > 1) return;
  // Zero or a negative count disarms the timer. In a frame, timer 0 fires before timer 1 is
  // counted, so a count given to timer 1 in on_timer(0) already loses one in that same frame.
  timers_[static_cast<std::size_t>(index)] = std::max(frames, 0);
}

void Controller::end() {
  runtime_.end_controller(*this);
}

Runtime::Runtime(Platform& platform, RoomFactory rooms, LaunchHook on_launch)
    : platform_(platform), rooms_(std::move(rooms)), on_launch_(std::move(on_launch)) {}

Runtime::~Runtime() {
  shutdown();
}

void Runtime::shutdown() {
  for (auto& controller : controllers_) {
    if (controller->live_) {
      controller->live_ = false;
      controller->on_end();
    }
  }
}

void Runtime::launch() {
  // Held above zero so that a room change asked for by the first screen waits until the launch
  // hook has run too.
  ++depth_;
  enter(Room::Start);
  if (on_launch_) on_launch_(*this);
  --depth_;
  settle();
}

void Runtime::adopt(std::unique_ptr<Controller> controller) {
  Controller& ref = *controller;
  ref.serial_ = ++created_;
  controllers_.push_back(std::move(controller));
  // Creation runs at once, inside whatever handler asked for it.
  ++depth_;
  ref.on_create();
  --depth_;
  if (depth_ == 0) settle();
}

void Runtime::end_controller(Controller& controller) {
  if (!controller.live_) return;
  // Cleared before on_end(), so that an end() called from there returns at once and on_end() runs
  // only once.
  controller.live_ = false;
  controller.timers_ = {0, 0};
  controller.on_end();
}

void Runtime::change_room(Room room) {
  has_pending_room_ = true;
  pending_room_ = room;
  // Outside any handler there is nothing to finish first.
  if (depth_ == 0) settle();
}

void Runtime::restart() {
  pending_restart_ = true;
  if (depth_ == 0) settle();
}

void Runtime::enter(Room room) {
  room_ = room;
  if (rooms_) {
    if (auto controller = rooms_(*this, room)) adopt(std::move(controller));
  }
}

std::vector<TapArea> Runtime::tap_areas() const {
  std::vector<TapArea> areas;
  for (const auto& controller : controllers_) {
    if (!controller->live_) continue;
    const std::vector<TapArea> own = controller->tap_areas();
    areas.insert(areas.end(), own.begin(), own.end());
  }
  return areas;
}

// Handlers may add controllers and so reallocate controllers_; looping over a copy allows that,
// and newcomers wait for the next snapshot.
std::vector<Controller*> Runtime::snapshot() const {
  std::vector<Controller*> live;
  live.reserve(controllers_.size());
  for (const auto& controller : controllers_) {
    if (controller->live_) live.push_back(controller.get());
  }
  return live;
}

std::vector<const Controller*> Runtime::live_controllers() const {
  std::vector<const Controller*> live;
  for (const auto& controller : controllers_) {
    if (controller->live_) live.push_back(controller.get());
  }
  return live;
}

template <class F>
void Runtime::dispatch(Controller& controller, F&& handler) {
  // A snapshot may still list a controller that an earlier handler has ended.
  if (!controller.live_) return;
  ++depth_;
  handler(controller);
  --depth_;
  if (depth_ == 0) settle();
}

// Loops because on_end(), on_create() or the launch hook may ask for another change; with depth_
// raised, that request only sets its flag for the next pass instead of settling recursively.
void Runtime::settle() {
  // A restart outranks a room change asked for in the same handler.
  while (pending_restart_ || has_pending_room_) {
    if (pending_restart_) {
      pending_restart_ = false;
      has_pending_room_ = false;
      ++depth_;
      for (Controller* controller : snapshot()) end_controller(*controller);
      enter(Room::Start);
      if (on_launch_) on_launch_(*this);
      --depth_;
      continue;
    }
    has_pending_room_ = false;
    ++depth_;
    for (Controller* controller : snapshot()) {
      if (controller->role() == Role::Screen) end_controller(*controller);
    }
    enter(pending_room_);
    --depth_;
  }
}

void Runtime::purge() {
  std::erase_if(controllers_, [](const auto& controller) { return !controller->live_; });
}

std::uint64_t Runtime::quiet_frames() const {
  auto quiet = std::numeric_limits<std::uint64_t>::max();
  for (const auto& controller : controllers_) {
    if (!controller->live_) continue;
    for (const int left : controller->timers_) {
      // A timer with `left` frames to go runs out in the left-th frame from now.
      if (left > 0) quiet = std::min(quiet, static_cast<std::uint64_t>(left - 1));
    }
  }
  return quiet;
}

std::uint64_t Runtime::still_frames() const {
  if (!pending_taps_.empty() || (step_busy_ && step_busy_())) return 0;
  std::uint64_t still = quiet_frames();
  for (const auto& controller : controllers_) {
    if (controller->live_) still = std::min(still, controller->still_frames());
  }
  return still;
}

void Runtime::skip(std::uint64_t frames) {
  if (frames == 0) return;
  frame_ += frames;
  // The step hook's work is the same in every frame of a run that happens at one moment: once
  // stands for all of them.
  if (on_step_) on_step_(*this);
  for (Controller* controller : snapshot()) {
    for (int& left : controller->timers_) {
      // catch_up() passes at most quiet_frames(), so a timer counted there keeps at least 1 and
      // its firing is left to step().
      if (left > 0) left -= static_cast<int>(frames);
    }
  }
  for (Controller* controller : snapshot()) {
    dispatch(*controller, [frames](Controller& c) { c.on_updates(frames); });
  }
  purge();
}

void Runtime::catch_up(std::uint64_t frames, const std::function<void(std::uint64_t)>& before,
                       const std::function<void(std::uint64_t)>& after) {
  while (frames > 0) {
    // The last frame is held back for a full step. With 100 frames and one timer at 30, 29 are
    // skipped, a step fires the timer, 69 more are skipped if nothing is armed again, and the last
    // runs with taps and drawing.
    const std::uint64_t quiet = std::min(quiet_frames(), frames - 1);
    const std::uint64_t run = std::max<std::uint64_t>(quiet, 1);
    if (before) before(run);
    if (quiet > 0) {
      skip(quiet);
    } else {
      step(frames == 1 ? Part::All : Part::TimersAndUpdates);
    }
    if (after) after(run);
    frames -= run;
  }
}

void Runtime::step(Part part) {
  ++frame_;
  if (on_step_) on_step_(*this);

  for (Controller* controller : snapshot()) {
    for (int index = 0; index < 2; ++index) {
      int& left = controller->timers_[static_cast<std::size_t>(index)];
      if (!controller->live_ || left <= 0) continue;
      if (--left == 0) dispatch(*controller, [index](Controller& c) { c.on_timer(index); });
    }
  }

  if (part == Part::All) {
    std::vector<Tap> taps;
    // Taken out first, so that a tap queued by a handler waits for the next frame.
    taps.swap(pending_taps_);
    for (const Tap tap : taps) {
      // A fresh snapshot for each tap: when the first tap changes room, the new screen misses it
      // but receives the second.
      for (Controller* controller : snapshot()) {
        dispatch(*controller, [tap](Controller& c) { c.on_tap(tap); });
      }
    }

    for (const DialogAnswer& answer : platform_.dialogs.take_answers()) {
      for (Controller* controller : snapshot()) {
        dispatch(*controller, [&answer](Controller& c) { c.on_dialog(answer); });
      }
    }
  }

  for (Controller* controller : snapshot()) {
    dispatch(*controller, [](Controller& c) { c.on_update(); });
  }

  if (part == Part::All) {
    draw_.clear();
    for (Controller* controller : snapshot()) {
      dispatch(*controller, [this](Controller& c) { c.on_draw(draw_); });
    }
  }

  purge();
}

}  // namespace dravelle
