// FIXME: placeholder until the screen is built.
#pragma once

#include "services/app_context.hpp"

namespace dravelle {

/// Placeholder controller.
class oControl final : public Controller {
 public:
  explicit oControl(AppContext& context) : Controller(context.runtime) {}
  [[nodiscard]] std::string_view name() const override { return "oControl"; }
  [[nodiscard]] Role role() const override { return Role::Background; }
};

}  // namespace dravelle
