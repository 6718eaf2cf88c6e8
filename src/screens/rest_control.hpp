// FIXME: placeholder until the screen is built.
#pragma once

#include "services/app_context.hpp"

namespace dravelle {

/// Placeholder controller.
class rest_control final : public Controller {
 public:
  explicit rest_control(AppContext& context) : Controller(context.runtime) {}
  [[nodiscard]] std::string_view name() const override { return "rest_control"; }
};

}  // namespace dravelle
