// The set screen: how many reps of the current exercise to do, until the user taps Done.
#pragma once

#include <string>

#include "screen_base/screen.hpp"

namespace dravelle {

/// The set screen's buttons.
enum class SetAction { Done, Tutorial };

/// One set of the day: squats, hip extensions or lunges by the global `set`. Created by Start
/// Today, by the end of a rest and by a tutorial's Done.
class SetControl final : public BandScreen<SetAction> {
 public:
  explicit SetControl(AppContext& context);

  [[nodiscard]] std::string_view name() const override { return "set_control"; }
  [[nodiscard]] std::string title() const override;
  [[nodiscard]] std::string counted() const override;
  void on_draw(DrawList& draw) override;

 private:
  /// Sums the day's reps so far.
  void on_open() override;
  void on_action(const SetAction& action) override;
  void finish_set();
  void add_to_total(int reps);
};

}  // namespace dravelle
