// Walks a screen route of the kit on the simulator, as the driver does with the route's script.
#pragma once

#include "screen_base/app_context.hpp"
#include "tools/kit/screen_routes.hpp"
#include "tools/sim/simulator.hpp"

namespace dravelle {

/// Makes the route's taps on a launched app, each once the screen takes taps.
inline void walk_route(Simulator& sim, const kit::ScreenRoute& route) {
  for (const kit::RouteTap& tap : route.taps) {
    sim.frames(kInputDelay);
    sim.tap(tap.x, tap.y);
    sim.frames(1);
  }
}

}  // namespace dravelle
