// The advertising client as a front end draws it: what is on screen and where a tap on it goes.
#pragma once

#include "platform/platform.hpp"

namespace dravelle {

/// What the front end draws for the house adverts, and where it sends a tap on them. The
/// overlays draw the banner and the interstitial and hit-test its close button.
class AdOverlay {
 public:
  virtual ~AdOverlay() = default;
  /// Whether the banner has been added; the front end draws it in the strip below y = 900.
  [[nodiscard]] virtual bool banner_visible() const = 0;
  /// Whether the interstitial covers the app; while it does, taps go to it, not to the app.
  [[nodiscard]] virtual bool interstitial_visible() const = 0;
  /// The user closed the interstitial with its close button.
  virtual void close_interstitial() = 0;
  /// Called once a frame by the front end, so loading can move on without a thread.
  virtual void tick() {}
};

/// An advertising client that the front end can draw.
class DrawnAds : public Ads, public AdOverlay {};

}  // namespace dravelle
