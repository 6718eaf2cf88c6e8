// What the three screens that close a rated day share: title, message, the full edition,
// optionally sharing, and Continue to the record pages.
#pragma once

#include <string>

#include "screen_base/screen.hpp"

namespace dravelle {

/// The buttons of the screens that close a day.
enum class EndOfDayAction { FullEdition, Facebook, Continue };

/// Whether an end-of-day screen offers the level wall post above Continue.
enum class Sharing { Offered, NotOffered };

class EndOfDayScreen : public BandScreen<EndOfDayAction> {
 public:
  void on_draw(DrawList& draw) override;

 protected:
  EndOfDayScreen(AppContext& context, Sharing sharing);

  /// The body text, read at every draw.
  [[nodiscard]] virtual std::string message() const = 0;

 private:
  void on_action(const EndOfDayAction& action) final;

  Sharing sharing_;
};

}  // namespace dravelle
