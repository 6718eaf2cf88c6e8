// The rest screen: counts down the rest between two sets.
#pragma once

#include <string>

#include "screen_base/screen.hpp"

namespace dravelle {

/// The title of the notification at the end of a rest.
inline constexpr const char* kRestOverTitle = "Rest is over";
/// What the notification says of the set that follows: "Set 2 of 3: 7 hip extensions".
[[nodiscard]] std::string next_set_text(int set, int reps);

/// The rest screen's one button.
enum class RestAction { Continue };

/// The rest after sets 1 and 2: 60, 90 or 120 seconds by stage, or skipped with Continue.
class RestControl final : public BandScreen<RestAction> {
 public:
  explicit RestControl(AppContext& context);

  [[nodiscard]] std::string_view name() const override { return "rest_control"; }
  [[nodiscard]] std::string title() const override { return "Rest"; }
  void on_draw(DrawList& draw) override;

 private:
  /// Starts the count-down at the stage's rest.
  void on_open() override;
  /// One second of the count-down.
  void on_own_timer() override;
  void on_action(const RestAction& action) override;
  void next_set();

  int seconds_left_ = 0;  // as drawn
};

}  // namespace dravelle
