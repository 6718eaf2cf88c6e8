// What draws a front end's frames: the one piece of drawing code each front end writes.
#pragma once

#include "frontends/shared/text_layout.hpp"
#include "platform/draw_list.hpp"

namespace dravelle::frontend {

/// Draws draw lists in layout units, and measures text with the fonts it draws them in.
class Painter : public TextMetrics {
 public:
  /// Starts a frame: the rooms' background above y = 900, the banner strip's below it.
  virtual void clear() = 0;
  /// Draws the commands in order over what is there.
  virtual void draw(const DrawList& draw) = 0;
};

}  // namespace dravelle::frontend
