/*
 * Starts the system's ads, then polls at each update until the interstitial is ready. on_create
 * resets the shared flag that on_update checks.
 */
#include "services/ad_control.hpp"

#include "build_settings.hpp"

namespace dravelle {

void AdControl::on_create() {
  Ads& ads = context_.platform.ads;
  if (context_.platform.system.kind() == SystemKind::Ios) {
    ads.init(build::kAdBannerIos, build::kAdInterstitialIos);
  } else {
    ads.init(build::kAdBannerOther, build::kAdInterstitialOther);
  }
  ads.add_banner();
  ads.load_interstitial();
  context_.globals.interstitial_shown = Interstitial::NotShown;
}

void AdControl::on_update() {
  if (context_.globals.interstitial_shown == Interstitial::NotShown &&
      context_.platform.ads.interstitial_status() == InterstitialStatus::Ready) {
    context_.platform.ads.show_interstitial();
    // Without this, the next update could show it again while the status still reads Ready.
    context_.globals.interstitial_shown = Interstitial::Shown;
  }
}

}  // namespace dravelle
