// The day completion screen: records the finished day, schedules the reminder and takes the
// user's rating of the workout.
#pragma once

#include "app/app_context.hpp"

namespace dravelle {

/// Created by the set screen's Done on set 3; hands over to one of the three end-of-day screens.
class FeedbackControl final : public Controller {
 public:
  explicit FeedbackControl(AppContext& context) : Controller(context.runtime), context_(context) {}

  [[nodiscard]] std::string_view name() const override { return "feedback_control"; }
  void on_create() override;
  void on_timer(int index) override;
  void on_tap(Tap tap) override;
  void on_draw(DrawList& draw) override;

 private:
  AppContext& context_;
  int con_ = 0;  // 1 once the input delay has passed
};

}  // namespace dravelle
