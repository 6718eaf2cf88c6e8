// The day completion screen: records the finished day, schedules the reminder and takes the
// user's rating of the workout.
#pragma once

#include <string>

#include "core/progression.hpp"
#include "screen_base/screen.hpp"

namespace dravelle {

/// Created by the set screen's Done on set 3; hands over to one of the three end-of-day screens.
class FeedbackControl final : public BandScreen<Rating> {
 public:
  explicit FeedbackControl(AppContext& context);

  [[nodiscard]] std::string_view name() const override { return "feedback_control"; }
  [[nodiscard]] std::string title() const override { return "How was today's workout?"; }
  void on_draw(DrawList& draw) override;

 private:
  /// Records the day and schedules the reminder.
  void on_open() override;
  void on_action(const Rating& rating) override;
};

}  // namespace dravelle
