// The one record that all controllers share for a run of the app. The save file is the lasting
// copy; screens copy between the two only at fixed moments.
#pragma once

#include <string>

#include "core/date_time.hpp"
#include "core/progress_code.hpp"

namespace dravelle {

/// Whether this run's interstitial has been shown (`inter`).
enum class Interstitial { NotShown, Shown };
/// Whether a wall post has asked for a login since the last one was created (`AskedForLogin`).
enum class LoginAsked { No, Yes };

/// The in-memory state that screens read, draw and pass on.
struct GlobalState {
  std::string title;      ///< the app's title, set by the start screen
  ProgressCode progress;  ///< the user's place in the programme
  int level = 1;          ///< level of the current plan
  int set1 = 0;           ///< today's squats
  int set2 = 0;           ///< today's hip extensions
  int set3 = 0;           ///< today's lunges
  int display = 0;        ///< rep count shown on the set screen
  int set = 1;            ///< the set under way, 1 to 3
  int daily_total = 0;    ///< today's reps
  int total = 0;          ///< total reps, copy of the stored total
  int days_followed = 0;  ///< completed training days, copy of the stored count
  DateTime next_workout;  ///< the next training day
  int first_time = 1;     ///< 1 until the fitness test has been answered
  int beginning_set = 0;  ///< the number typed into the fitness test
  Interstitial interstitial_shown = Interstitial::NotShown;
  LoginAsked asked_for_login = LoginAsked::No;
};

}  // namespace dravelle
