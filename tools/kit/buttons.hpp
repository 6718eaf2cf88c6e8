// Where a user taps: the centre of each button, in layout units, each inside its band. The screen
// routes, the app walker and the tests tap here.
#pragma once

#include <array>

namespace dravelle::kit {

/// A point in the layout space.
struct RouteTap {
  double x;
  double y;
};

/// Most buttons stand in the middle of the screen.
inline constexpr double kCentreX = 320;

// The start screen.
inline constexpr RouteTap kTraining{kCentreX, 500};
inline constexpr RouteTap kRecords{kCentreX, 710};
inline constexpr RouteTap kSettings{kCentreX, 780};

// The training day.
inline constexpr RouteTap kStartToday{kCentreX, 750};  // the overview
inline constexpr RouteTap kTutorial{kCentreX, 750};    // a set
inline constexpr RouteTap kDone{kCentreX, 850};        // a set and a tutorial
inline constexpr RouteTap kContinue{kCentreX, 850};    // a rest, the end of a day, a record page
inline constexpr RouteTap kTooHard{kCentreX, 650};
inline constexpr RouteTap kJustRight{kCentreX, 750};
inline constexpr RouteTap kTooEasy{kCentreX, 850};

// The record pages: inside the first page's band and the later pages'.
inline constexpr RouteTap kNextPage{510, 660};

// The settings screen.
inline constexpr std::array<double, 3> kDifficultyX{140, 320, 500};
inline constexpr double kDifficultyY = 430;
inline constexpr std::array<double, 8> kLevelX{90, 157, 224, 291, 358, 424, 490, 556};
inline constexpr double kLevelY = 600;
inline constexpr RouteTap kResetEverything{kCentreX, 750};
inline constexpr RouteTap kSettingsBack{kCentreX, 850};

}  // namespace dravelle::kit
