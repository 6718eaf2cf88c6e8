// The record pages: totals, the next training day and the newest 35 training days, over four
// pages of one controller.
#pragma once

#include "app/app_context.hpp"

namespace dravelle {

/// Record page `page` (1 to 4). Page 1 is the controller of rm_record; the others are reached by
/// paging from it. Every page reads the history from the save file in every frame.
class RecordControl final : public Controller {
 public:
  /// A page outside 1 to 4 is taken as the nearest page.
  explicit RecordControl(AppContext& context, int page = 1);

  [[nodiscard]] std::string_view name() const override { return "record_control"; }
  /// Starts the input delay; page 1 also loads the totals.
  void on_create() override;
  void on_timer(int index) override;
  void on_tap(Tap tap) override;
  void on_draw(DrawList& draw) override;

 private:
  void draw_history(DrawList& draw) const;

  AppContext& context_;
  int page_;
  int con_ = 0;
};

}  // namespace dravelle
