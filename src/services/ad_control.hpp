// The advertising controller: a banner for the whole run and one interstitial, shown in the
// first frame in which it is ready. It draws nothing and takes no taps.
#pragma once

#include "screen_base/app_context.hpp"

namespace dravelle {

/// Lives beside the screens from the app's start; each creation allows one more interstitial.
class AdControl final : public Controller {
 public:
  explicit AdControl(AppContext& context) : Controller(context.runtime), context_(context) {}
  [[nodiscard]] std::string_view name() const override { return "oControl"; }
  [[nodiscard]] Role role() const override { return Role::Background; }

  /// Sets the client up with the system's ad units, adds the banner and starts a load.
  void on_create() override;
  /// Shows the interstitial once its status is Ready.
  void on_update() override;
  /// The update does the same every time: once stands for many.
  void on_updates(std::uint64_t frames) override {
    if (frames > 0) on_update();
  }
  /// Looks at the client's status in every frame until the interstitial has been shown.
  [[nodiscard]] std::uint64_t still_frames() const override {
    return context_.globals.interstitial_shown == Interstitial::NotShown ? 0 : kForever;
  }

 private:
  AppContext& context_;
};

}  // namespace dravelle
