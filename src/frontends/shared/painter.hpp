// What draws a front end's frames: the one piece of drawing code each front end writes.
#pragma once

#include <optional>

#include "frontends/shared/text_layout.hpp"
#include "platform/draw_list.hpp"
#include "platform/runtime.hpp"

namespace dravelle::frontend {

/// Draws draw lists in layout units, and measures text with the fonts it draws them in.
class Painter : public TextMetrics {
 public:
  /// Starts a frame: the rooms' background above y = 900, the banner strip's below it.
  virtual void clear() = 0;
  /// Draws the commands in order over what is there.
  virtual void draw(const DrawList& draw) = 0;
  /// The band a finger or button is held down on, whose button the next draw() shows pressed;
  /// none for none.
  void hold(std::optional<TapArea> band) { held_ = band; }

 protected:
  /// Whether `sprite` is the held band's button, drawn darker by kPressedShade: its centre lies
  /// in the band.
  [[nodiscard]] bool pressed(const SpriteCommand& sprite) const {
    return held_ && held_->contains(Tap{sprite.x, sprite.y});
  }

 private:
  std::optional<TapArea> held_;
};

}  // namespace dravelle::frontend
