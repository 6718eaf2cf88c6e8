// The desktop's house adverts: the statuses the advertising controller polls, the overlay the
// front end draws, and the creatives themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frontends/net/clients.hpp"
#include "frontends/shared/house_ads.hpp"
#include "tests/support/harness.hpp"

namespace dravelle::test {
namespace {

using frontend::HouseAds;

const std::filesystem::path kAssets = DRAVELLE_ASSET_DIR;

// Width and height from a PNG's header, or {0, 0} when the file is not a PNG.
std::pair<int, int> png_size(const std::filesystem::path& path) {
  // Returns the sizes without decoding the picture, as both stand at fixed places in the header.
  const std::string bytes = read_file(path);
  // The 8 signature bytes are followed by the 4-byte length and 4-byte type of the first chunk, so
  // width starts at 16 and height at 20. Reading both takes 24 bytes, and a shorter file is turned
  // away.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  const auto be32 = [&](std::size_t at) {
    int value = 0;
    // Most significant byte first: 0, 0, 2, 128 gives 2 * 256 + 128 = 640. The cast keeps bytes
    // above 127 from counting as negative where char is signed.
    for (std::size_t i = 0; i < 4; ++i)
      value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  return {be32(16), be32(20)};
}

TEST(HouseAds, TheCreativesAreThereAtTheirSizes) {
  // The factory takes the asset root, while a HouseAds built directly takes the ads directory
  // inside it.
  const auto ads = make_house_ads(kAssets);
  ads->init("unit-a", "unit-b");
  ads->add_banner();
  EXPECT_EQ(png_size(ads->banner_creative()), std::make_pair(640, 100));
  EXPECT_EQ(png_size(ads->interstitial_creative()), std::make_pair(640, 1000));
  // The button is placed in the pixels of the interstitial, so it has to fit within 640 by 1000.
  const AdBox close = ads->close_button();
  EXPECT_GE(close.x, 0);
  EXPECT_LE(close.x + close.width, 640);
  EXPECT_GE(close.y, 0);
  EXPECT_LE(close.y + close.height, 1000);
}

TEST(HouseAds, StatusesThroughOneInterstitial) {
  // Each step, then what the controller and the front end see after it.
  struct Step {
    const char* name;
    void (*act)(HouseAds&);
    const char* status;
    bool banner;
    bool covering;
  };
  // The rows run on one object, so each starts from the state the row above left. Showing works
  // only from Ready, loading leaves a shown advert alone, and a closed one stays closed until
  // init() resets everything, the banner included.
  const Step steps[] = {
      {"created", [](HouseAds&) {}, "Idle", false, false},
      {"set up", [](HouseAds& a) { a.init("b", "i"); }, "Idle", false, false},
      {"banner added", [](HouseAds& a) { a.add_banner(); }, "Idle", true, false},
      {"shown before loading", [](HouseAds& a) { a.show_interstitial(); }, "Idle", true, false},
      {"load started", [](HouseAds& a) { a.load_interstitial(); }, "Loading", true, false},
      {"next frame", [](HouseAds& a) { a.tick(); }, "Ready", true, false},
      {"shown", [](HouseAds& a) { a.show_interstitial(); }, "Showing", true, true},
      {"a load while shown", [](HouseAds& a) { a.load_interstitial(); }, "Showing", true, true},
      {"closed", [](HouseAds& a) { a.close_interstitial(); }, "Closed", true, false},
      {"frames go by", [](HouseAds& a) { a.tick(); }, "Closed", true, false},
      {"shown again", [](HouseAds& a) { a.show_interstitial(); }, "Closed", true, false},
      {"set up again", [](HouseAds& a) { a.init("b", "i"); }, "Idle", false, false},
  };
  HouseAds ads(kAssets / "ads");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act(ads);
    EXPECT_EQ(ads.interstitial_status(), step.status);
    EXPECT_EQ(ads.banner_visible(), step.banner);
    EXPECT_EQ(ads.interstitial_visible(), step.covering);
  }
}

TEST(HouseAds, WithoutCreativesNothingShows) {
  TempDir empty;
  HouseAds ads(empty.path());
  ads.init("b", "i");
  ads.add_banner();
  ads.load_interstitial();
  ads.tick();
  EXPECT_FALSE(ads.banner_visible());
  // The load ends in Failed rather than staying at Loading, so the controller is not left waiting
  // for an advert that cannot come.
  EXPECT_EQ(ads.interstitial_status(), "Failed");
  ads.show_interstitial();
  EXPECT_FALSE(ads.interstitial_visible());
}

TEST(HouseAds, TheAdvertisingControllerShowsItOnceOverTheApp) {
  TempDir dir;
  HeadlessPlatform headless(SystemKind::Other, 1);
  HouseAds ads(kAssets / "ads");
  const Platform base = headless.platform();
  // The house adverts replace the headless advertising client, and the rest of the platform stays
  // as it was.
  App app(Platform{base.sound, base.links, base.display, base.system, base.clock, base.random,
                   base.dialogs, base.notifications, base.log, base.social, ads},
          dir.path());
  app.launch();
  EXPECT_TRUE(ads.banner_visible());
  EXPECT_EQ(ads.interstitial_status(), "Loading");
  // The front end ticks the client once a frame, before the app's frame.
  const auto frame = [&] {
    ads.tick();
    app.runtime().step();
  };
  // One frame is enough: the tick turns Loading into Ready, and the app's step in that same frame
  // sees it and shows the advert.
  frame();
  EXPECT_TRUE(ads.interstitial_visible());
  EXPECT_EQ(app.globals().interstitial_shown, 1);
  ads.close_interstitial();
  // Further frames must not bring the advert back after it was closed, and closing it leaves the
  // banner in place.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_FALSE(ads.interstitial_visible());
  EXPECT_TRUE(ads.banner_visible());
}

}  // namespace
}  // namespace dravelle::test
