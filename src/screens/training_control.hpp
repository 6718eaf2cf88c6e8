// The training overview: the level, the stage's progress, today's plan and the fitness test.
#pragma once

#include <optional>

#include "app/app_context.hpp"

namespace dravelle {

/// The controller of rm_training. Takes taps from its first frame.
class training_control final : public Controller {
 public:
  explicit training_control(AppContext& context) : Controller(context.runtime), ctx_(context) {}

  [[nodiscard]] std::string_view name() const override { return "training_control"; }
  void on_create() override;
  void on_update() override;
  void on_tap(Tap tap) override;
  void on_dialog(const DialogAnswer& answer) override;
  void on_draw(DrawList& draw) override;

 private:
  AppContext& ctx_;
  std::optional<int> msg_;  // id of the fitness-test prompt, once opened
};

}  // namespace dravelle
