// The desktop's wall clock, from the standard library.
#pragma once

#include "core/clock.hpp"

namespace dravelle::desktop {

/// The local wall clock.
class LocalClock final : public Clock {
 public:
  [[nodiscard]] DateTime now() const override;
};

}  // namespace dravelle::desktop
