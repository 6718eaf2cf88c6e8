// The one frame rate of the app: every timer counts frames of it.
#pragma once

namespace dravelle {

/// Frames a second, on every front end; the headless clock moves on by one frame per step.
inline constexpr int kFramesPerSecond = 30;

}  // namespace dravelle
