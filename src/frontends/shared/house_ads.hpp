// The desktop's advertising client: our own adverts for the full edition, from the app's assets.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "frontends/shared/ad_overlay.hpp"

namespace dravelle::frontend {

/// Serves the house creatives. Statuses: "Idle" before a load, "Loading" until the next tick,
/// then "Ready" (or "Failed" without a creative), "Showing" while shown, "Closed" once closed.
class HouseAds final : public DrawnAds {
 public:
  /// `creatives` holds banner.png and interstitial.png.
  explicit HouseAds(std::filesystem::path creatives);

  /// Starts afresh; the ad-unit ids name network adverts and mean nothing to house ones.
  void init(std::string_view banner_unit, std::string_view interstitial_unit) override;
  void add_banner() override;
  void load_interstitial() override;
  [[nodiscard]] std::string interstitial_status() override;
  /// Shows the interstitial if it is ready; otherwise does nothing.
  void show_interstitial() override;

  [[nodiscard]] bool banner_visible() const override { return banner_; }
  [[nodiscard]] bool interstitial_visible() const override { return stage_ == Stage::Showing; }
  void close_interstitial() override;
  /// Finishes a load: the creative is ready once its file is there.
  void tick() override;
  [[nodiscard]] std::filesystem::path banner_creative() const override;
  [[nodiscard]] std::filesystem::path interstitial_creative() const override;

 private:
  enum class Stage { Idle, Loading, Ready, Failed, Showing, Closed };

  std::filesystem::path creatives_;
  bool banner_ = false;
  Stage stage_ = Stage::Idle;
};

}  // namespace dravelle::frontend

namespace dravelle {

/// The house-advert client of the desktop build, with the creatives of the source tree.
[[nodiscard]] std::unique_ptr<DrawnAds> make_house_ads();
/// The house-advert client with the creatives in `assets`/ads.
[[nodiscard]] std::unique_ptr<DrawnAds> make_house_ads(const std::filesystem::path& assets);

}  // namespace dravelle
