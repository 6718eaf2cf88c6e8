/*
 * Offers a tap to the overlays before the runtime, so it never reaches both.
 */
#include "frontends/shared/tap_routing.hpp"

namespace dravelle::frontend {

void route_tap(Overlays& overlays, Sound& sound, Runtime& runtime, Tap tap) {
  if (overlays.tap(tap)) {
    sound.play(kClickSound);
  } else {
    runtime.queue_tap(tap);
  }
}

}  // namespace dravelle::frontend
