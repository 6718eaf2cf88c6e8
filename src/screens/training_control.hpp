// The training overview: the level, the stage's progress, today's plan and the fitness test.
#pragma once

#include <string>

#include <optional>

#include "screen_base/screen.hpp"

namespace dravelle {

/// The overview's buttons.
enum class TrainingAction { StartToday, MainMenu };

/// The controller of rm_training. Takes taps from its first frame.
class TrainingControl final : public BandScreen<TrainingAction> {
 public:
  explicit TrainingControl(AppContext& context);

  [[nodiscard]] std::string_view name() const override { return "training_control"; }
  [[nodiscard]] std::string title() const override { return "Training overview"; }
  void on_update() override;
  /// The update does the same every time: once stands for many.
  void on_updates(std::uint64_t frames) override {
    if (frames > 0) on_update();
  }
  void on_dialog(const DialogAnswer& answer) override;
  void on_draw(DrawList& draw) override;

 private:
  /// Loads the stored progress and, on a first visit, asks the fitness-test question.
  void on_open() override;
  void on_action(const TrainingAction& action) override;

  std::optional<int> prompt_id_;  // id of the fitness-test prompt, once opened
};

}  // namespace dravelle
