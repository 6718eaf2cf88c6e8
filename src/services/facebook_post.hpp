// FIXME: placeholder until the screen is built.
#pragma once

#include "services/app_context.hpp"

namespace dravelle {

/// Placeholder controller.
class facebook_post final : public Controller {
 public:
  explicit facebook_post(AppContext& context) : Controller(context.runtime) {}
  [[nodiscard]] std::string_view name() const override { return "facebook_post"; }
  [[nodiscard]] Role role() const override { return Role::Background; }
  void on_create() override { end(); }
};

}  // namespace dravelle
