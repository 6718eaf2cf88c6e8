// What a window would show over the screens of a driver session, as the driver's screenshots
// draw it: the desktop's own overlays, opened by the app's requests and closed as the window
// would close them, by the driver's answer or by a tap.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/fake_metrics.hpp"
#include "tests/support/harness.hpp"

namespace dravelle {
namespace {

// Drives a whole app session through taps and platform answers, then checks which overlay sprites
// the window's view would draw over it. Each row of the table names a starting save, the steps to
// play and the sprites that must or must not be there afterwards. The small step helpers leave an
// overlay open, so that a row can look at it as it stands or go on to close it. Only the window
// view is drawn into the list, so the sprites of the app's own screens never mix with the
// overlays.
constexpr const char* kHistory =
    "[save1]\r\nProgress=213\r\nTotal=0\r\nDay=6\r\nFirsttime=0\r\n[Date]\r\n0=1/1/2026\r\n"
    "[Dailytotal]\r\n0=30\r\n";

// The view is drawn into a fresh list and only its sprite commands are kept, in drawing order and
// with duplicates; std::get_if gives null for other kinds of command, which are passed over.
std::vector<std::string> overlay_sprites(test::Harness& app) {
  frontend::FakeMetrics metrics;
  DrawList draw;
  app.sim().window_view().draw(draw, metrics);
  std::vector<std::string> names;
  for (const DrawCommand& command : draw.commands()) {
    if (const auto* sprite = std::get_if<SpriteCommand>(&command)) names.push_back(sprite->sprite);
  }
  return names;
}

bool shows(const std::vector<std::string>& sprites, std::string_view name) {
  return std::find(sprites.begin(), sprites.end(), name) != sprites.end();
}

// Run without a save, this tap leads to the fitness prompt; the extra frame comes before anything
// is looked at.
void first_training(test::Harness& app) {
  app.tap_after_delay(320, 500);
  app.frames(1);
}

// The account is authorised before the taps, so that sharing finds it ready. It needs a save such
// as kHistory.
void wall_post(test::Harness& app) {
  app.platform().set_social_status(SocialState::Authorised);
  app.tap_after_delay(320, 710);  // Record
  app.tap_after_delay(320, 750);  // Share on Facebook
  app.frames(40);
}

// Frames run on both sides of the status change: the app first runs without a ready interstitial,
// then has two frames to notice that it is.
void interstitial(test::Harness& app) {
  app.frames(2);
  app.platform().set_ads_status(InterstitialStatus::Ready);
  app.frames(2);
}

// A training day to its end, then the clock at the reminder's time.
void reminder_due(test::Harness& app) {
  app.tap_after_delay(320, 500);                              // Training
  app.tap_after_delay(320, 750);                              // Start Today
  for (int i = 0; i < 5; ++i) app.tap_after_delay(320, 850);  // Done, Continue, ... Done
  app.frames(16);
  app.platform().set_clock(app.platform().now().plus_days(2));
  app.frames(1);
}

TEST(WindowView, OverlaysOpenAsTheAppAsksAndCloseAsTheWindowWould) {
  struct Row {
    const char* name;
    std::optional<std::string_view> save;
    std::function<void(test::Harness&)> steps;
    std::vector<std::string_view> shown;
    std::vector<std::string_view> not_shown;
  };
  const Row rows[] = {
      {"the banner below the screens",
       std::nullopt,
       [](test::Harness& app) { app.frames(2); },
       {"ui_banner"},
       {"ui_panel", "ui_message", "ui_note"}},
      {"the fitness prompt with its keypad",
       std::nullopt,
       first_training,
       {"ui_panel", "ui_key", "ui_field"},
       {"ui_message"}},
      {"the prompt closes with the driver's answer",
       std::nullopt,
       [](test::Harness& app) {
         // An ASSERT inside a lambda leaves the lambda only, so the row's sprite checks still run
         // after a failed answer.
         first_training(app);
         ASSERT_TRUE(app.platform().answer_prompt(10));
         app.frames(1);
       },
       {},
       {"ui_panel", "ui_key"}},
      {"the wall post's confirmation", kHistory, wall_post, {"ui_message", "ui_ok"}, {}},
      {"a tap closes the confirmation",
       kHistory,
       [](test::Harness& app) {
         wall_post(app);
         app.tap(320, 300);
       },
       {},
       {"ui_message"}},
      {"the interstitial once it is ready",
       std::nullopt,
       interstitial,
       {"ui_interstitial", "ui_close"},
       {}},
      {"a tap beside its close button leaves it",
       std::nullopt,
       [](test::Harness& app) {
         interstitial(app);
         // Together with the next row this bounds the closing area: (320, 500) must leave the
         // interstitial open and (588, 56) must close it.
         app.tap(320, 500);
       },
       {"ui_interstitial"},
       {}},
      {"its close button closes it",
       std::nullopt,
       [](test::Harness& app) {
         interstitial(app);
         app.tap(588, 56);
       },
       {},
       {"ui_interstitial", "ui_close"}},
      {"the reminder's banner when its time comes",
       test::kReturningSave,
       reminder_due,
       {"ui_note"},
       {}},
      {"the reminder's banner goes after five seconds",
       test::kReturningSave,
       [](test::Harness& app) {
         reminder_due(app);
         // The row's five seconds are 150 frames, so this counts 30 frames to a second.
         app.frames(150);
       },
       {},
       {"ui_note"}},
      {"a relaunch starts with nothing over the screens",
       kHistory,
       [](test::Harness& app) {
         wall_post(app);
         app.sim().relaunch();
       },
       {"ui_banner"},
       {"ui_message"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new harness for each row keeps overlays, clock and save from leaking into the next one; an
    // empty save means a first launch.
    test::Harness app(row.save);
    row.steps(app);
    const std::vector<std::string> sprites = overlay_sprites(app);
    for (std::string_view name : row.shown) EXPECT_TRUE(shows(sprites, name)) << name;
    // A sprite in neither list is not checked, so a row has to name whatever it cares about.
    for (std::string_view name : row.not_shown) EXPECT_FALSE(shows(sprites, name)) << name;
  }
}

}  // namespace
}  // namespace dravelle
