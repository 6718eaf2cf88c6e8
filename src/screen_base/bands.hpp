// Tap bands: a button's hit area as an interval of y and, on some screens, of x.
#pragma once

#include "platform/runtime.hpp"
#include "platform/span.hpp"

namespace dravelle {

/// One button's band and what it does.
template <class Action>
struct Band {
  Span y;
  Span x = kAnyX;
  Action action;

  [[nodiscard]] constexpr bool contains(Tap tap) const {
    return y.contains(tap.y) && x.contains(tap.x);
  }
};

/// Tests each band in order, each by itself, and fires every one that holds the tap; a later test
/// sees what an earlier action changed.
template <class Bands, class Fire>
void for_each_hit(const Bands& bands, Tap tap, Fire&& fire) {
  for (const auto& band : bands) {
    if (band.contains(tap)) fire(band.action);
  }
}

}  // namespace dravelle
