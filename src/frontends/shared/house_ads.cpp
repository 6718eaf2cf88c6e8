#include "frontends/shared/house_ads.hpp"

namespace dravelle::frontend {

void HouseAds::init(std::string_view, std::string_view) {
  banner_ = false;
  stage_ = InterstitialStatus::Idle;
}

void HouseAds::add_banner() {
  banner_ = true;
}

void HouseAds::load_interstitial() {
  // A new load replaces a shown or closed one; a visible one stays until closed.
  if (stage_ != InterstitialStatus::Showing) stage_ = InterstitialStatus::Loading;
}

InterstitialStatus HouseAds::interstitial_status() {
  return stage_;
}

void HouseAds::show_interstitial() {
  if (stage_ == InterstitialStatus::Ready) stage_ = InterstitialStatus::Showing;
}

void HouseAds::close_interstitial() {
  if (stage_ == InterstitialStatus::Showing) stage_ = InterstitialStatus::Closed;
}

void HouseAds::tick() {
  if (stage_ == InterstitialStatus::Loading) stage_ = InterstitialStatus::Ready;
}

}  // namespace dravelle::frontend

namespace dravelle {

std::unique_ptr<DrawnAds> make_house_ads() {
  return std::make_unique<frontend::HouseAds>();
}

}  // namespace dravelle
