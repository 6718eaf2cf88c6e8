// FIXME: placeholder until the screen is built.
#pragma once

#include "services/app_context.hpp"

namespace dravelle {

/// Placeholder controller.
class tutorial_control final : public Controller {
 public:
  explicit tutorial_control(AppContext& context) : Controller(context.runtime) {}
  [[nodiscard]] std::string_view name() const override { return "tutorial_control"; }
};

}  // namespace dravelle
