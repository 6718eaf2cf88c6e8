// The desktop's house adverts: the statuses the advertising controller polls and what the front
// end draws over the app.
#include <gtest/gtest.h>

#include "frontends/shared/house_ads.hpp"
#include "tests/support/harness.hpp"

namespace dravelle::test {
namespace {

using frontend::HouseAds;

// The rows run in order on one HouseAds, so each starts from the state the row before it left, and
// moving a row changes what the later ones must expect. A load becomes Ready only at a tick, a
// show before any load changes nothing, and so does a show after the close. A second init clears
// both the Closed status and the banner.
TEST(HouseAds, StatusesThroughOneInterstitial) {
  // Each step, then what the controller and the front end see after it.
  struct Step {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*act)(HouseAds&);
    InterstitialStatus status;
    bool banner;
    bool covering;
  };
  const Step steps[] = {
      {"created", [](HouseAds&) {}, InterstitialStatus::Idle, false, false},
      {"set up", [](HouseAds& a) { a.init("b", "i"); }, InterstitialStatus::Idle, false, false},
      {"banner added", [](HouseAds& a) { a.add_banner(); }, InterstitialStatus::Idle, true, false},
      {"shown before loading", [](HouseAds& a) { a.show_interstitial(); }, InterstitialStatus::Idle,
       true, false},
      {"load started", [](HouseAds& a) { a.load_interstitial(); }, InterstitialStatus::Loading,
       true, false},
      {"next frame", [](HouseAds& a) { a.tick(); }, InterstitialStatus::Ready, true, false},
      {"shown", [](HouseAds& a) { a.show_interstitial(); }, InterstitialStatus::Showing, true,
       true},
      {"a load while shown", [](HouseAds& a) { a.load_interstitial(); },
       InterstitialStatus::Showing, true, true},
      {"closed", [](HouseAds& a) { a.close_interstitial(); }, InterstitialStatus::Closed, true,
       false},
      {"frames go by", [](HouseAds& a) { a.tick(); }, InterstitialStatus::Closed, true, false},
      {"shown again", [](HouseAds& a) { a.show_interstitial(); }, InterstitialStatus::Closed, true,
       false},
      {"set up again", [](HouseAds& a) { a.init("b", "i"); }, InterstitialStatus::Idle, false,
       false},
  };
  HouseAds ads;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act(ads);
    EXPECT_EQ(ads.interstitial_status(), step.status);
    EXPECT_EQ(ads.banner_visible(), step.banner);
    EXPECT_EQ(ads.interstitial_visible(), step.covering);
  }
}

TEST(HouseAds, TheAdvertisingControllerShowsItOnceOverTheApp) {
  TempDir dir;
  HeadlessPlatform headless(SystemKind::Other, 1);
  HouseAds ads;
  const Platform base = headless.platform();
  PosixFileSystem disk;
  // Every service here is the headless one except the advertising slot, which takes the HouseAds
  // under test, so the app's own controller drives it.
  App app(Platform{base.sound, base.links, base.display, base.system, base.clock, base.random,
                   base.dialogs, base.notifications, base.log, base.social, ads, base.cues},
          dir.path(), disk);
  app.launch();
  EXPECT_TRUE(ads.banner_visible());
  EXPECT_EQ(ads.interstitial_status(), InterstitialStatus::Loading);
  // The front end ticks the client once a frame, before the app's frame.
  const auto frame = [&] {
    // The tick comes first so that the load begun at launch is Ready when the app steps; that is
    // why a single frame is enough to show the interstitial.
    ads.tick();
    app.runtime().step();
  };
  frame();
  EXPECT_TRUE(ads.interstitial_visible());
  EXPECT_EQ(app.globals().interstitial_shown, Interstitial::Shown);
  ads.close_interstitial();
  // The controller meets the Closed status on several frames and must not bring the interstitial
  // back, while the banner stays up.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_FALSE(ads.interstitial_visible());
  EXPECT_TRUE(ads.banner_visible());
}

}  // namespace
}  // namespace dravelle::test
