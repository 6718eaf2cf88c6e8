#include "root/app.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "screen_base/save_close.hpp"
#include "screens/day_done_control.hpp"
#include "screens/feedback_control.hpp"
#include "screens/level_done_control.hpp"
#include "screens/program_done_control.hpp"
#include "screens/record_control.hpp"
#include "screens/reset_control.hpp"
#include "screens/rest_control.hpp"
#include "screens/set_control.hpp"
#include "screens/setting_control.hpp"
#include "screens/start_control.hpp"
#include "screens/training_control.hpp"
#include "screens/tutorial_control.hpp"
#include "services/ad_control.hpp"
#include "services/facebook_post.hpp"

namespace dravelle {
namespace {

// Creates a controller of type T; its creation runs at once. Only the root makes controllers:
// screens ask for the next one through their hand-overs.
template <class T, class... Args>
T& spawn(AppContext& context, Args&&... args) {
  return context.runtime.create(std::make_unique<T>(context, std::forward<Args>(args)...));
}

}  // namespace

App::App(Platform platform, const std::filesystem::path& data_directory, FileSystem& files)
    : platform_(platform),
      storage_(data_directory, platform_.clock, files),
      runtime_(
          platform_, [this](Runtime&, Room room) { return make_room_controller(room); },
          [this](Runtime&) { on_launch(); }),
      context_{runtime_, platform_, globals_, storage_, *this} {
  runtime_.on_step([this](Runtime&) { keep_saving(storage_, platform_); },
                   [this] { return storage_.retrying(); });
}

// The controllers' end handlers may still use the context, which goes before the runtime.
App::~App() {
  runtime_.shutdown();
}

std::optional<std::string> App::last_try() {
  const auto problem = storage_.last_try();
  // Without a data folder the user was told at the first save that nothing is saved this run.
  if (!problem || *problem == SaveProblem::NoFolder) return std::nullopt;
  if (storage_.keep_pending()) return kept_message(*problem);
  return quit_message(*problem);
}

std::unique_ptr<Controller> App::make_room_controller(Room room) {
  switch (room) {
    case Room::Start:
      return std::make_unique<StartControl>(context_);
    case Room::Training:
      return std::make_unique<TrainingControl>(context_);
    case Room::Record:
      return std::make_unique<RecordControl>(context_);
    case Room::Setting:
      return std::make_unique<SettingControl>(context_);
  }
  return nullptr;
}

// The hand-overs inside a room:
//
//   from                      on                        starts
//   training_control          Start Today               set_control
//   set_control               Done on set 1 or 2        rest_control
//   set_control               Done on set 3             feedback_control
//   set_control               Tutorial                  tutorial_control (the set's exercise)
//   tutorial_control          Done                      set_control
//   rest_control              Continue, or time is up   set_control
//   feedback_control          a rating                  day_done, level_done or program_done
//   level/program_done        Facebook                  facebook_post (level)
//   record_control            Facebook                  facebook_post (record)
//   record_control            Next, Previous            record_control (the page beside)
//   setting_control           Reset Everything          reset_control
void App::start(HandOver next, int page) {
  switch (next) {
    case HandOver::Set:
      spawn<SetControl>(context_);
      return;
    case HandOver::Rest:
      spawn<RestControl>(context_);
      return;
    case HandOver::Tutorial:
      spawn<TutorialControl>(context_, exercise_of_set(globals_.set));
      return;
    case HandOver::Feedback:
      spawn<FeedbackControl>(context_);
      return;
    case HandOver::DayDone:
      spawn<DayDoneControl>(context_);
      return;
    case HandOver::LevelDone:
      spawn<LevelDoneControl>(context_);
      return;
    case HandOver::ProgramDone:
      spawn<ProgramDoneControl>(context_);
      return;
    case HandOver::RecordPage:
      spawn<RecordControl>(context_, page);
      return;
    case HandOver::Reset:
      spawn<ResetControl>(context_);
      return;
    case HandOver::LevelPost:
      spawn<FacebookPost>(context_, PostVariant::Level);
      return;
    case HandOver::RecordPost:
      spawn<FacebookPost>(context_, PostVariant::Record);
      return;
  }
}

// The advertising controller lives beside the screens for the whole run; a restart makes a new one.
void App::on_launch() {
  spawn<AdControl>(context_);
}

}  // namespace dravelle
