// The level-completed screen: closes the day that finished a level.
#pragma once

#include "services/app_context.hpp"

namespace dravelle {

/// Follows too easy at stage 3 of levels 1 to 7; shows the level just finished.
class level_done_control final : public Controller {
 public:
  explicit level_done_control(AppContext& context) : Controller(context.runtime), ctx_(context) {}

  [[nodiscard]] std::string_view name() const override { return "level_done_control"; }
  void on_create() override;
  void on_timer(int index) override;
  void on_tap(Tap tap) override;
  void on_draw(DrawList& draw) override;

 private:
  AppContext& ctx_;
  int con_ = 0;  // 1 once the input delay has passed
};

}  // namespace dravelle
