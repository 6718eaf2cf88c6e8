#include "frontends/shared/tap_routing.hpp"

namespace dravelle::sdl {

void route_tap(Overlays& overlays, Sound& sound, Runtime& runtime, Tap tap) {
  if (overlays.tap(tap)) {
    sound.play("snd_click");
  } else {
    runtime.queue_tap(tap);
  }
}

}  // namespace dravelle::sdl
