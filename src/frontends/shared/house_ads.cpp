#include "frontends/shared/house_ads.hpp"

#include <system_error>

namespace dravelle::frontend {
namespace {

bool is_file(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

HouseAds::HouseAds(std::filesystem::path creatives) : creatives_(std::move(creatives)) {}

void HouseAds::init(std::string_view, std::string_view) {
  banner_ = false;
  stage_ = Stage::Idle;
}

void HouseAds::add_banner() {
  banner_ = is_file(creatives_ / "banner.png");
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
    case Stage::Failed:
      return "Failed";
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
  if (stage_ == Stage::Loading) {
    stage_ = is_file(creatives_ / "interstitial.png") ? Stage::Ready : Stage::Failed;
  }
}

std::filesystem::path HouseAds::banner_creative() const {
  return banner_ ? creatives_ / "banner.png" : std::filesystem::path();
}

std::filesystem::path HouseAds::interstitial_creative() const {
  return creatives_ / "interstitial.png";
}

}  // namespace dravelle::frontend

namespace dravelle {

std::unique_ptr<DrawnAds> make_house_ads() {
  return make_house_ads(std::filesystem::path(DRAVELLE_ASSET_DIR));
}

std::unique_ptr<DrawnAds> make_house_ads(const std::filesystem::path& assets) {
  return std::make_unique<frontend::HouseAds>(assets / "ads");
}

}  // namespace dravelle
