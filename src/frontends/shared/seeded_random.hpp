// The random choices of a front end that runs for a user: a generator seeded once at start.
#pragma once

#include <random>

#include "platform/platform.hpp"

namespace dravelle::frontend {

/// Uniform choices from a generator seeded once, from the system's entropy, at start.
class SeededRandom final : public Random {
 public:
  SeededRandom();
  int choose(int count) override;

 private:
  std::mt19937 engine_;
};

}  // namespace dravelle::frontend
