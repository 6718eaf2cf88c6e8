/*
 * One flag gates the band walk: it starts as the constructor set it, and afterwards only timer 0
 * raises it.
 */
#include "screen_base/screen.hpp"

namespace dravelle {

void Screen::on_create() {
  if (!taking_taps_) arm_timer(kDelayTimer, kInputDelay);
  on_open();
}

void Screen::on_timer(int index) {
  if (index == kDelayTimer) {
    taking_taps_ = true;
    return;
  }
  on_own_timer();
}

void Screen::on_tap(Tap tap) {
  if (taking_taps_) walk_bands(tap);
  context_.platform.sound.play(kClickSound);
}

}  // namespace dravelle
