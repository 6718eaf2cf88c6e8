// The desktop's social and advertising clients, as the front end builds and draws them.
#pragma once

#include <memory>

#include "platform/platform.hpp"

namespace dravelle {

/// What the front end draws for the house adverts, and where it sends a tap on them.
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
class DesktopAds : public Ads, public AdOverlay {};

/// The social client of the desktop build; `log` receives its own diagnostic lines.
[[nodiscard]] std::unique_ptr<Social> make_desktop_social(Log& log);
/// The house-advert client of the desktop build.
[[nodiscard]] std::unique_ptr<DesktopAds> make_desktop_ads();

}  // namespace dravelle
