// Text measured without a font, for tests of the shared overlays and their users.
#pragma once

#include <string_view>

#include "frontends/shared/overlays.hpp"

namespace dravelle::frontend {

/// Ten units a character, lines 30 apart: enough to place texts without a font.
class FakeMetrics final : public TextMetrics {
 public:
  [[nodiscard]] double width(Font, std::string_view line) const override {
    return 10.0 * static_cast<double>(line.size());
  }
  [[nodiscard]] double line_height(Font) const override { return 30; }
};

}  // namespace dravelle::frontend
