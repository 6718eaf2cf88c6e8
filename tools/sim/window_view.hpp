// What a desktop window would show over the screens of a driver session: the desktop's own
// overlays (prompt, message box, notification banner, adverts), fed with the app's requests and
// the driver's taps, so that a screenshot of a scripted path is what a user would see.
#pragma once

#include <optional>

#include "frontends/headless/headless_platform.hpp"
#include "frontends/shared/ad_overlay.hpp"
#include "frontends/shared/overlays.hpp"
#include "platform/draw_list.hpp"
#include "platform/platform.hpp"

namespace dravelle {

/// The overlays of a window in front of the headless platform; the app's dialogs, notifications
/// and adverts reach both. The driver's taps still reach the app as well: the view only follows
/// what they would have closed.
class WindowView final : public Dialogs, public Notifications, public Ads, public AdOverlay {
 public:
  explicit WindowView(HeadlessPlatform& platform);

  /// The headless facilities, with dialogs, notifications and adverts passing through the view
  /// on their way to them.
  [[nodiscard]] Platform platform();
  /// Once a frame, before the app's step.
  void frame();
  /// A tap the driver queued for the app.
  void tap(Tap tap);
  /// The app started again: a new window with nothing over its screens.
  void relaunched();
  /// Draws the overlays as the window would, measuring text with `metrics`.
  void draw(DrawList& draw, const frontend::TextMetrics& metrics);

  // Dialogs
  int prompt_number(std::string_view text, int default_number) override;
  void message_box(std::string_view text) override;
  std::vector<DialogAnswer> take_answers() override;
  // Notifications
  void schedule(DateTime at, std::string_view title, std::string_view message,
                std::string_view data) override;
  // Ads
  void init(std::string_view banner_unit, std::string_view interstitial_unit) override;
  void add_banner() override;
  void load_interstitial() override;
  [[nodiscard]] InterstitialStatus interstitial_status() override;
  void show_interstitial() override;
  // AdOverlay
  [[nodiscard]] bool banner_visible() const override { return banner_; }
  [[nodiscard]] bool interstitial_visible() const override { return interstitial_; }
  void close_interstitial() override { interstitial_ = false; }

 private:
  // Text measured by whatever draws, once something does.
  class Metrics final : public frontend::TextMetrics {
   public:
    [[nodiscard]] double width(Font font, std::string_view line) const override;
    [[nodiscard]] double line_height(Font font) const override;
    const frontend::TextMetrics* target = nullptr;
  };
  HeadlessPlatform& platform_;
  Metrics metrics_;
  std::optional<frontend::Overlays> overlays_;
  bool banner_ = false;
  bool interstitial_ = false;
};

}  // namespace dravelle
