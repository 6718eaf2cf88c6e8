// FIXME: placeholder until the record pages are built.
#pragma once

#include "services/app_context.hpp"

namespace dravelle {

/// Placeholder controller for record page `page` (1 to 4).
class record_control final : public Controller {
 public:
  explicit record_control(AppContext& context, int page = 1)
      : Controller(context.runtime), page_(page) {}
  [[nodiscard]] std::string_view name() const override { return "record_control"; }

 private:
  int page_;
};

}  // namespace dravelle
