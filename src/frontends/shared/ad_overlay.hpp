// The advertising client as a front end draws it: what is on screen and where a tap on it goes.
#pragma once

#include <filesystem>

#include "platform/platform.hpp"

namespace dravelle {

/// A rectangle in layout units: its top-left corner and its size.
struct AdBox {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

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
  /// The banner's picture file (640 x 100), or empty when the front end should draw its own.
  [[nodiscard]] virtual std::filesystem::path banner_creative() const { return {}; }
  /// The interstitial's picture file (640 x 1000, drawn over the whole layout), or empty.
  [[nodiscard]] virtual std::filesystem::path interstitial_creative() const { return {}; }
  /// Where the interstitial's close button lies; a tap inside it should close the interstitial.
  [[nodiscard]] virtual AdBox close_button() const { return {544, 12, 88, 88}; }
};

/// An advertising client that the front end can draw.
class DrawnAds : public Ads, public AdOverlay {};

}  // namespace dravelle
