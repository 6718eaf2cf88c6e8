#include "frontends/shared/house_ads.hpp"

namespace dravelle::frontend {

void HouseAds::init(std::string_view, std::string_view) {
  banner_ = false;
  stage_ = Stage::Idle;
}

void HouseAds::add_banner() {
  banner_ = true;
}

void HouseAds::load_interstitial() {
  // A new load replaces a shown or closed one; a visible one stays until closed.
  if (stage_ != Stage::Showing) stage_ = Stage::Loading;
}

std::string HouseAds::interstitial_status() {
  switch (stage_) {
    case Stage::Idle:
      return "Idle";
    case Stage::Loading:
      return "Loading";
    case Stage::Ready:
      return "Ready";
    case Stage::Showing:
      return "Showing";
    case Stage::Closed:
      return "Closed";
  }
  return "Idle";
}

void HouseAds::show_interstitial() {
  if (stage_ == Stage::Ready) stage_ = Stage::Showing;
}

void HouseAds::close_interstitial() {
  if (stage_ == Stage::Showing) stage_ = Stage::Closed;
}

void HouseAds::tick() {
  if (stage_ == Stage::Loading) stage_ = Stage::Ready;
}

}  // namespace dravelle::frontend

namespace dravelle {

std::unique_ptr<DrawnAds> make_house_ads() {
  return std::make_unique<frontend::HouseAds>();
}

}  // namespace dravelle
