// The set screen: how many reps of the current exercise to do, until the user taps Done.
#pragma once

#include "app/app_context.hpp"

namespace dravelle {

/// One set of the day: squats, hip extensions or lunges by the global `set`. Created by Start
/// Today, by the end of a rest and by a tutorial's Done.
class SetControl final : public Controller {
 public:
  explicit SetControl(AppContext& context) : Controller(context.runtime), context_(context) {}

  [[nodiscard]] std::string_view name() const override { return "set_control"; }
  void on_create() override;
  void on_timer(int index) override;
  void on_tap(Tap tap) override;
  void on_draw(DrawList& draw) override;

 private:
  void finish_set();
  void add_to_total(int reps);

  AppContext& context_;
  int Done_ = 0;     // 1 once the input delay has passed
  int checked_ = 0;  // 1 once this tap has moved the day on, so it moves it only once
};

}  // namespace dravelle
