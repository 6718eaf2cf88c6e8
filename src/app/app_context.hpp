// What every controller of the app is given: the runtime, the platform, the global state and
// the save file.
#pragma once

#include <memory>
#include <utility>

#include "core/global_state.hpp"
#include "platform/platform.hpp"
#include "platform/runtime.hpp"
#include "storage/save_file.hpp"

namespace dravelle {

/// The app's shared pieces, passed to each controller at construction.
struct AppContext {
  Runtime& runtime;
  Platform& platform;
  GlobalState& globals;
  SaveStorage& storage;
};

/// Creates a controller of type T; its creation runs at once.
template <class T, class... Args>
T& spawn(AppContext& context, Args&&... args) {
  return context.runtime.create(std::make_unique<T>(context, std::forward<Args>(args)...));
}

/// Half a second: how long most screens ignore taps after they come up.
inline constexpr int kInputDelay = kFramesPerSecond / 2;

}  // namespace dravelle
