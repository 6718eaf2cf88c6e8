// FIXME: placeholder until the screen is built.
#pragma once

#include "services/app_context.hpp"

namespace dravelle {

/// Placeholder controller.
class feedback_control final : public Controller {
 public:
  explicit feedback_control(AppContext& context) : Controller(context.runtime) {}
  [[nodiscard]] std::string_view name() const override { return "feedback_control"; }
};

}  // namespace dravelle
