// The training overview: the level, the stage's progress, today's plan and the fitness test.
#pragma once

#include <optional>

#include "app/app_context.hpp"

namespace dravelle {

/// The controller of rm_training. Takes taps from its first frame.
class TrainingControl final : public Controller {
 public:
  explicit TrainingControl(AppContext& context) : Controller(context.runtime), context_(context) {}

  [[nodiscard]] std::string_view name() const override { return "training_control"; }
  void on_create() override;
  void on_update() override;
  void on_tap(Tap tap) override;
  void on_dialog(const DialogAnswer& answer) override;
  void on_draw(DrawList& draw) override;

 private:
  AppContext& context_;
  std::optional<int> prompt_id_;  // id of the fitness-test prompt, once opened
};

}  // namespace dravelle
