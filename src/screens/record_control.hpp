// The record pages: totals, the next training day and the newest 35 training days, over four
// pages of one controller.
#pragma once

#include <string>

#include "screen_base/screen.hpp"

namespace dravelle {

/// The record pages' buttons.
enum class RecordAction { Continue, Facebook, Next, Previous };

/// Record page `page` (1 to 4). Page 1 is the controller of rm_record; the others are reached by
/// paging from it. Every page reads the history from the save file in every frame.
class RecordControl final : public BandScreen<RecordAction> {
 public:
  /// A page outside 1 to 4 is taken as the nearest page.
  explicit RecordControl(AppContext& context, int page = 1);

  [[nodiscard]] std::string_view name() const override { return "record_control"; }
  [[nodiscard]] std::string title() const override;
  void on_draw(DrawList& draw) override;

 private:
  /// Page 1 loads the totals.
  void on_open() override;
  void on_action(const RecordAction& action) override;
  void draw_history(DrawList& draw) const;

  int page_;
};

}  // namespace dravelle
