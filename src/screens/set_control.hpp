// FIXME: placeholder until the screen is built.
#pragma once

#include "services/app_context.hpp"

namespace dravelle {

/// Placeholder controller.
class set_control final : public Controller {
 public:
  explicit set_control(AppContext& context) : Controller(context.runtime) {}
  [[nodiscard]] std::string_view name() const override { return "set_control"; }
};

}  // namespace dravelle
