// Tap bands: a button's hit area as an interval of y and, on some screens, of x.
#pragma once

#include <limits>

#include "platform/runtime.hpp"

namespace dravelle {

/// Whether an interval's bound belongs to it.
enum class Edge { Open, Closed };

/// An interval of one coordinate. Bounds are strict unless marked Closed.
struct Span {
  double low = -std::numeric_limits<double>::infinity();
  double high = std::numeric_limits<double>::infinity();
  Edge low_edge = Edge::Open;
  Edge high_edge = Edge::Open;

  [[nodiscard]] constexpr bool contains(double v) const {
    const bool above = low_edge == Edge::Closed ? v >= low : v > low;
    const bool below = high_edge == Edge::Closed ? v <= high : v < high;
    return above && below;
  }
};

/// Any x: the band spans the whole width.
inline constexpr Span kAnyX{};

/// The strict interval low < v < high.
constexpr Span open_span(double low, double high) {
  return Span{low, high};
}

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
