/*
 * Compares a frame's two command lists with the pair last presented, and replaces that pair only
 * when it answers true.
 */
#include "frontends/shared/present_gate.hpp"

namespace dravelle::frontend {

bool PresentGate::should_present(const DrawList& screens, const DrawList& overlays) {
  if (!stale_ && screens.commands() == screens_.commands() &&
      overlays.commands() == overlays_.commands()) {
    return false;
  }
  stale_ = false;
  screens_ = screens;
  overlays_ = overlays;
  return true;
}

}  // namespace dravelle::frontend
