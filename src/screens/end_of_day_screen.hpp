// What the three screens that close a rated day share: title, message, the full edition,
// optionally sharing, and Continue to the record pages.
#pragma once

#include <string>

#include "app/app_context.hpp"

namespace dravelle {

class EndOfDayScreen : public Controller {
 public:
  void on_create() override;
  void on_timer(int index) override;
  void on_tap(Tap tap) override;
  void on_draw(DrawList& draw) override;

 protected:
  /// `shares`: whether the screen offers the level wall post above Continue.
  EndOfDayScreen(AppContext& context, bool shares)
      : Controller(context.runtime), context_(context), shares_(shares) {}

  /// The body text, read at every draw.
  [[nodiscard]] virtual std::string message() const = 0;

  AppContext& context_;

 private:
  bool shares_;
  int con_ = 0;  // 1 once the input delay has passed
};

}  // namespace dravelle
