// The rest screen: counts down the rest between two sets.
#pragma once

#include "app/app_context.hpp"

namespace dravelle {

/// The rest after sets 1 and 2: 60, 90 or 120 seconds by stage, or skipped with Continue.
class RestControl final : public Controller {
 public:
  explicit RestControl(AppContext& context) : Controller(context.runtime), context_(context) {}

  [[nodiscard]] std::string_view name() const override { return "rest_control"; }
  void on_create() override;
  void on_timer(int index) override;
  void on_tap(Tap tap) override;
  void on_draw(DrawList& draw) override;

 private:
  void next_set();

  AppContext& context_;
  int timer_ = 0;  // seconds still to go, as drawn
  int con_ = 0;    // 1 once the input delay has passed
};

}  // namespace dravelle
