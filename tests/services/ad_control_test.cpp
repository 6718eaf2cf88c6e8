// The advertising controller through the app: the ad units by system, the calls at launch, and
// the one interstitial shown in the first frame whose status is exactly "Ready".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_settings.hpp"
#include "tests/support/harness.hpp"
#include "tools/sim/script.hpp"

namespace dravelle::test {
namespace {

std::vector<Json> ads_events(const std::vector<Json>& events) {
  return events_with(events, "ads");
}

TEST(AdControl, LaunchUsesTheSystemsPairOnly) {
  struct Row {
    const char* name;
    SystemKind system;
    std::string_view banner;
    std::string_view interstitial;
  };
  const Row rows[] = {
      {"iOS", SystemKind::Ios, build::kAdBannerIos, build::kAdInterstitialIos},
      {"other systems", SystemKind::Other, build::kAdBannerOther, build::kAdInterstitialOther},
  };
  // The rows would prove nothing if the two systems shared their ids.
  ASSERT_NE(rows[0].banner, rows[1].banner);
  ASSERT_NE(rows[0].interstitial, rows[1].interstitial);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h(std::nullopt, row.system);
    const std::vector<Json> expected = {
        {{"ads", "init"}, {"banner", row.banner}, {"interstitial", row.interstitial}},
        {{"ads", "banner"}},
        {{"ads", "load"}},
    };
    EXPECT_EQ(ads_events(h.events()), expected);
    EXPECT_EQ(h.globals().interstitial_shown, Interstitial::NotShown);
  }
}

TEST(AdControl, OnlyTheExactReadyStatusShowsTheInterstitial) {
  struct Row {
    const char* status;
    bool shown;
  };
  const Row rows[] = {
      {"Ready", true},    {"ready", false}, {"READY", false},  {"Ready ", false},
      {"Loading", false}, {"", false},      {"Failed", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.status);
    Harness h;
    (void)h.events();
    h.platform().set_ads_status(interstitial_status_named(row.status));
    h.frames(3);
    const auto shows = events_with(ads_events(h.events()), "ads");
    EXPECT_EQ(shows.size(), row.shown ? 1u : 0u);
    EXPECT_EQ(h.globals().interstitial_shown,
              row.shown ? Interstitial::Shown : Interstitial::NotShown);
  }
}

TEST(AdControl, ShowsOnceInTheFirstReadyFrameOverAnyScreen) {
  Harness h("[save1]\nProgress=111\nFirsttime=0\n");
  h.tap_after_delay(320, 500);  // Training
  h.tap(320, 750);              // Start Today
  ASSERT_EQ(h.screen(), "set_control");
  (void)h.events();
  h.frames(10);
  EXPECT_TRUE(ads_events(h.events()).empty());

  h.platform().set_ads_status(InterstitialStatus::Ready);
  h.frames(1);
  EXPECT_EQ(ads_events(h.events()), std::vector<Json>{Json({{"ads", "show"}})});
  EXPECT_EQ(h.screen(), "set_control");
  EXPECT_EQ(h.globals().interstitial_shown, Interstitial::Shown);

  // Still ready, and never shown again in this run.
  h.frames(60);
  EXPECT_TRUE(ads_events(h.events()).empty());
}

TEST(AdControl, ARestartAllowsAFurtherInterstitial) {
  Harness h;
  h.platform().set_ads_status(InterstitialStatus::Ready);
  h.frames(1);
  ASSERT_EQ(h.globals().interstitial_shown, Interstitial::Shown);
  h.tap_after_delay(320, 780);  // Settings
  h.tap(320, 750);              // Reset Everything: the confirmation
  ASSERT_EQ(h.screen(), "reset_control");
  h.platform().set_ads_status(
      InterstitialStatus::Loading);  // the new run's interstitial is not in yet
  (void)h.events();
  h.tap_after_delay(320, 850);  // Main Menu restarts the app
  ASSERT_EQ(h.screen(), "start_control");
  EXPECT_EQ(h.globals().interstitial_shown, Interstitial::NotShown);
  const std::vector<Json> again = {Json({{"ads", "init"},
                                         {"banner", build::kAdBannerOther},
                                         {"interstitial", build::kAdInterstitialOther}}),
                                   Json({{"ads", "banner"}}), Json({{"ads", "load"}})};
  EXPECT_EQ(ads_events(h.events()), again);
  h.platform().set_ads_status(InterstitialStatus::Ready);
  h.frames(1);
  EXPECT_EQ(ads_events(h.events()), std::vector<Json>{Json({{"ads", "show"}})});
  EXPECT_EQ(h.globals().interstitial_shown, Interstitial::Shown);
}

}  // namespace
}  // namespace dravelle::test
