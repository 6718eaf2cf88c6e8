// Cues on a front end that has only its sound to give them with.
#pragma once

#include <string_view>

#include "platform/platform.hpp"

namespace dravelle::frontend {

/// Gives every cue as its sound: no vibration, notification or window to ask attention for.
class SoundCues final : public Cues {
 public:
  explicit SoundCues(Sound& sound) : sound_(sound) {}
  void give(Cue cue, std::string_view, std::string_view) override {
    if (cue == Cue::RestOver) sound_.play(kRestOverSound);
  }

 private:
  Sound& sound_;
};

}  // namespace dravelle::frontend
