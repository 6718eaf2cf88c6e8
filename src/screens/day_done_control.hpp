// The done-for-today screen: closes a rated day that finished no level.
#pragma once

#include "services/app_context.hpp"

namespace dravelle {

/// Follows every rating but too easy at stage 3; Continue leads to the record pages.
class day_done_control final : public Controller {
 public:
  explicit day_done_control(AppContext& context) : Controller(context.runtime), ctx_(context) {}

  [[nodiscard]] std::string_view name() const override { return "day_done_control"; }
  void on_create() override;
  void on_timer(int index) override;
  void on_tap(Tap tap) override;
  void on_draw(DrawList& draw) override;

 private:
  AppContext& ctx_;
  int con_ = 0;  // 1 once the input delay has passed
};

}  // namespace dravelle
