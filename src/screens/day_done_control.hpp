// FIXME: placeholder until the screen is built.
#pragma once

#include "services/app_context.hpp"

namespace dravelle {

/// Placeholder controller.
class day_done_control final : public Controller {
 public:
  explicit day_done_control(AppContext& context) : Controller(context.runtime) {}
  [[nodiscard]] std::string_view name() const override { return "day_done_control"; }
};

}  // namespace dravelle
