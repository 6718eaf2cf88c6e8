// Where a tap on the front end goes: to an overlay over the screens, or to the app.
#pragma once

#include "frontends/shared/overlays.hpp"
#include "platform/platform.hpp"
#include "platform/runtime.hpp"

namespace dravelle::frontend {

/// Hands `tap` to the overlays first; one that takes it clicks, as the screens click on every
/// tap, and the app never sees it. Any other tap is queued for the runtime's next frame.
void route_tap(Overlays& overlays, Sound& sound, Runtime& runtime, Tap tap);

}  // namespace dravelle::frontend
