// Walks a screen route on the simulator, as the driver does with the route's script.
#pragma once

#include "screen_base/app_context.hpp"
#include "tools/kit/screen_routes.hpp"
#include "tools/sim/simulator.hpp"

namespace dravelle::kit {

/// Makes the route's taps on a launched app, each once the screen takes taps.
inline void walk(Simulator& sim, const ScreenRoute& route) {
  for (const RouteTap& tap : route.taps) {
    sim.frames(kInputDelay);
    sim.tap(tap.x, tap.y);
    sim.frames(1);
  }
}

}  // namespace dravelle::kit
