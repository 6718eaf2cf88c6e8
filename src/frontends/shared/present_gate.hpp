// Presenting a frame only when it would show something new: the runtime still steps every frame,
// but a still screen then costs the renderer nothing.
#pragma once

#include "platform/draw_list.hpp"

namespace dravelle::frontend {

/// Remembers what was presented last and says whether a new frame differs from it.
class PresentGate {
 public:
  /// The window lost its pixels or changed size: the next frame is presented whatever it shows.
  void invalidate() { stale_ = true; }
  /// Whether a frame of the screens' `screens` and the overlays' `overlays` must be presented;
  /// when so, it is remembered as presented.
  [[nodiscard]] bool should_present(const DrawList& screens, const DrawList& overlays);

 private:
  DrawList screens_;
  DrawList overlays_;
  bool stale_ = true;
};

}  // namespace dravelle::frontend
