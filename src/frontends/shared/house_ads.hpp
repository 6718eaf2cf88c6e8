// The desktop's advertising client: our own adverts for the full edition, drawn from the app's
// pictures.
#pragma once

#include <memory>
#include <string>

#include "frontends/shared/ad_overlay.hpp"

namespace dravelle::frontend {

/// Serves the house adverts. Statuses: Idle before a load, Loading until the next tick, then
/// Ready, Showing while shown, Closed once closed.
class HouseAds final : public DrawnAds {
 public:
  /// Starts afresh; the ad-unit ids name network adverts and mean nothing to house ones.
  void init(std::string_view banner_unit, std::string_view interstitial_unit) override;
  void add_banner() override;
  void load_interstitial() override;
  [[nodiscard]] InterstitialStatus interstitial_status() override;
  /// Shows the interstitial if it is ready; otherwise does nothing.
  void show_interstitial() override;

  [[nodiscard]] bool banner_visible() const override { return banner_; }
  [[nodiscard]] bool interstitial_visible() const override {
    return stage_ == InterstitialStatus::Showing;
  }
  void close_interstitial() override;
  /// Finishes a load: a house advert is ready at the next frame.
  void tick() override;

 private:
  bool banner_ = false;
  InterstitialStatus stage_ = InterstitialStatus::Idle;
};

}  // namespace dravelle::frontend

namespace dravelle {

/// The house-advert client of the desktop and browser builds.
[[nodiscard]] std::unique_ptr<DrawnAds> make_house_ads();

}  // namespace dravelle
