// An interval of one layout coordinate, whose bounds are strict unless marked: what a tap band is
// made of, and what front ends are told of a screen's buttons.
#pragma once

#include <limits>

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
  friend constexpr bool operator==(const Span&, const Span&) = default;
};

/// Any x: the band spans the whole width.
inline constexpr Span kAnyX{};

/// The strict interval low < v < high.
constexpr Span open_span(double low, double high) {
  return Span{low, high};
}

}  // namespace dravelle
