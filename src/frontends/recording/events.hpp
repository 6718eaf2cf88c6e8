// What the recording platform records: one type for each request the app makes of its platform.
// The driver's state line and the browser page's test contract print them.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/date_time.hpp"
#include "platform/platform.hpp"

namespace dravelle::recorded {

/// A sound was played.
struct SoundPlayed {
  std::string name;
};
/// A link was opened.
struct LinkOpened {
  LinkRole role;
};
/// The display was asked to stay awake.
struct KeptAwake {};
/// A number prompt was opened.
struct PromptOpened {
  int id = 0;
  std::string text;
  int default_number = 0;
};
/// A message box was shown.
struct MessageShown {
  std::string text;
};
/// A local notification was scheduled.
struct NotificationScheduled {
  DateTime at;
  std::string title;
  std::string message;
  std::string data;
};
/// A line went to the debug log.
struct LogLine {
  std::string text;
};
/// The social client was set up.
struct SocialInitialised {};
/// A social login was started.
struct SocialLogin {
  std::vector<std::string> permissions;
};
/// A Graph request was sent.
struct GraphRequested {
  std::string path;
  std::string method;
  GraphFields fields;
};
/// The advertising client was set up.
struct AdsInitialised {
  std::string banner_unit;
  std::string interstitial_unit;
};
/// The banner was added.
struct BannerAdded {};
/// An interstitial started loading.
struct InterstitialLoading {};
/// The interstitial was shown.
struct InterstitialShown {};
/// The user was told of a moment (the end of a rest).
struct CueGiven {
  Cue cue;
};

/// One recorded request.
using Event =
    std::variant<SoundPlayed, LinkOpened, KeptAwake, PromptOpened, MessageShown,
                 NotificationScheduled, LogLine, SocialInitialised, SocialLogin, GraphRequested,
                 AdsInitialised, BannerAdded, InterstitialLoading, InterstitialShown, CueGiven>;

}  // namespace dravelle::recorded
