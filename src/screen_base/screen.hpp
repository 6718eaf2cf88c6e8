// What every screen shares: the context, the input delay, the click on every tap and the walk
// over the screen's band table. A screen says only what is its own: bands, actions and draw.
#pragma once

#include <span>
#include <vector>

#include "screen_base/app_context.hpp"
#include "screen_base/bands.hpp"

namespace dravelle {

/// Whether a screen ignores taps for its first half second.
enum class InputDelay { HalfSecond, None };

/// A controller that shows a screen of a room. Timer 0 holds the input delay; a screen's own
/// timer is timer 1.
class Screen : public Controller {
 public:
  /// Starts the input delay, then runs the screen's own opening.
  void on_create() final;
  /// Ends the input delay on timer 0; hands every other timer to the screen.
  void on_timer(int index) final;
  /// Walks the bands once the input delay is over, then clicks, whatever the tap hit.
  void on_tap(Tap tap) final;

 protected:
  Screen(AppContext& context, InputDelay delay)
      : Controller(context.runtime), context_(context), taking_taps_(delay == InputDelay::None) {}

  /// The timer a screen may arm for itself.
  static constexpr int kOwnTimer = 1;

  /// Runs once when the screen comes up, after the input delay has started.
  virtual void on_open() {}
  /// Runs when the screen's own timer runs out.
  virtual void on_own_timer() {}
  /// Fires the action of every band that holds `tap`.
  virtual void walk_bands(Tap tap) = 0;

  /// Starts the controller `next` stands for; `page` only for a record page. A screen that
  /// goes away hands over first and ends after (hand_over_and_end()).
  void hand_over(HandOver next, int page = 1) { context_.hand_overs.start(next, page); }
  /// Starts the next screen, then ends this one. In this order, so that the room always holds a
  /// live screen: the next one's creation runs at once, inside this handler, and this one ends
  /// only once the next is up.
  void hand_over_and_end(HandOver next, int page = 1) {
    hand_over(next, page);
    end();
  }

  AppContext& context_;

 private:
  static constexpr int kDelayTimer = 0;

  bool taking_taps_;
};

/// A screen whose taps are a table of bands, each with an action of type `Action`.
template <class Action>
class BandScreen : public Screen {
 public:
  [[nodiscard]] std::vector<TapArea> tap_areas() const final {
    std::vector<TapArea> areas;
    for (const Band<Action>& band : bands_) areas.push_back(TapArea{band.x, band.y});
    return areas;
  }

 protected:
  /// `bands` is the screen's table, tested in order, each band by itself; it must outlive the
  /// screen (a constexpr table at the top of the screen's file).
  BandScreen(AppContext& context, InputDelay delay, std::span<const Band<Action>> bands)
      : Screen(context, delay), bands_(bands) {}

  /// What a band does when a tap lands in it.
  virtual void on_action(const Action& action) = 0;

 private:
  void walk_bands(Tap tap) final {
    for_each_hit(bands_, tap, [this](const Action& action) { on_action(action); });
  }

  std::span<const Band<Action>> bands_;
};

}  // namespace dravelle
