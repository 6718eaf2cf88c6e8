/*
 * Sets up the ad client with the units for the running system and asks for a banner and an
 * interstitial, which is shown once it is ready while `inter` is 0.
 */
#include "services/oControl.hpp"

#include "build_settings.hpp"

namespace dravelle {

void oControl::on_create() {
  Ads& ads = ctx_.platform.ads;
  if (ctx_.platform.system.kind() == SystemKind::Ios) {
    ads.init(build::kAdBannerIos, build::kAdInterstitialIos);
  } else {
    ads.init(build::kAdBannerOther, build::kAdInterstitialOther);
  }
  ads.add_banner();
  ads.load_interstitial();
  ctx_.globals.inter = 0;
}

void oControl::on_update() {
  if (ctx_.globals.inter == 0 && ctx_.platform.ads.interstitial_status() == "Ready") {
    ctx_.platform.ads.show_interstitial();
    ctx_.globals.inter = 1;
  }
}

}  // namespace dravelle
