/*
 * Picks uniform indices from 0 to count - 1 with one generator.
 */
#include "frontends/shared/seeded_random.hpp"

namespace dravelle::frontend {

SeededRandom::SeededRandom() : engine_(std::random_device{}()) {}

int SeededRandom::choose(int count) {
  // A count of zero or less has no valid range to draw from.
  if (count <= 1) return 0;
  return std::uniform_int_distribution<int>(0, count - 1)(engine_);
}

}  // namespace dravelle::frontend
