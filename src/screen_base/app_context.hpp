// What every controller of the app is given: the runtime, the platform, the global state, the
// save file and the hand-overs to other controllers.
#pragma once

#include <memory>
#include <utility>

#include "core/global_state.hpp"
#include "platform/platform.hpp"
#include "platform/runtime.hpp"
#include "storage/save_file.hpp"

namespace dravelle {

/// The controllers one controller starts inside a room; the app's table says which is which.
enum class HandOver {
  Set,
  Rest,
  Tutorial,
  Feedback,
  DayDone,
  LevelDone,
  ProgramDone,
  RecordPage,
  Reset,
  LevelPost,
  RecordPost,
};

/// Starts the controller of a hand-over; the composition root implements it.
class HandOvers {
 public:
  virtual ~HandOvers() = default;
  /// Creates the controller `next` stands for at once; `page` is the record page to show.
  virtual void start(HandOver next, int page) = 0;
};

/// The app's shared pieces, passed to each controller at construction.
struct AppContext {
  Runtime& runtime;
  Platform& platform;
  GlobalState& globals;
  SaveStorage& storage;
  HandOvers& hand_overs;
};

/// Half a second: how long most screens ignore taps after they come up.
inline constexpr int kInputDelay = kFramesPerSecond / 2;

}  // namespace dravelle
