#include "screen_base/save_close.hpp"

#include <optional>
#include <utility>

namespace dravelle {
namespace {

// What went wrong, as the end of "Dravelle could not save: ...".
const char* what_went_wrong(SaveProblem problem) {
  switch (problem) {
    case SaveProblem::DiskFull:
      return "the disk is full";
    case SaveProblem::ReadOnly:
      return "the disk is read-only";
    case SaveProblem::NotAllowed:
      return "it may not write in its data folder";
    case SaveProblem::NoFolder:
      return "it has no data folder";
    case SaveProblem::Unreadable:
      return "it cannot read the saved progress and will not write over it";
    case SaveProblem::Busy:
      return "another copy of Dravelle is holding the saved progress";
    case SaveProblem::NoLastingStore:
      return "this browser's lasting storage (IndexedDB) cannot be used";
    case SaveProblem::Other:
      break;
  }
  return "the disk reported an error";
}

void tell(Platform& platform, SaveProblem problem) {
  const std::string message = failure_message(problem);
  platform.log.line("savedata.ini: " + message);
  platform.dialogs.message_box(message);
}

}  // namespace

std::string failure_message(SaveProblem problem) {
  const std::string what = std::string("Dravelle could not save: ") + what_went_wrong(problem);
  switch (problem) {
    case SaveProblem::NoFolder:
      return what + ", so nothing is saved this time.";
    case SaveProblem::Busy:
      return what + ". It will keep trying.";
    default:
      return what + ". It will try again at the next save.";
  }
}

std::string folder_remade_message() {
  return "Dravelle's data folder was deleted while it ran. It has made the folder again and "
         "saves there from now on.";
}

std::string kept_message(SaveProblem problem) {
  // Four lines at most, to fit the message box.
  return std::string("Dravelle could not save your latest training: ") + what_went_wrong(problem) +
         ". It is kept, and saved at the next start.";
}

std::string quit_message(SaveProblem problem) {
  return std::string("Dravelle is closing without saving your latest training: ") +
         what_went_wrong(problem) + ".";
}

void save_or_report(AppContext& context, SaveAction action, std::string_view what) {
  SaveStorage& storage = context.storage;
  if (storage.perform(std::move(action)) == WriteResult::Ok) return;
  const std::optional<SaveProblem> problem = storage.problem();
  if (problem == SaveProblem::Busy) return;
  const auto notice = storage.take_failure_notice();
  if (notice || problem != SaveProblem::NoFolder) {
    context.platform.log.line("savedata.ini: could not save " + std::string(what));
  }
  if (notice) context.platform.dialogs.message_box(failure_message(*notice));
}

void keep_saving(SaveStorage& storage, Platform& platform) {
  storage.retry();
  if (storage.take_folder_notice()) {
    const std::string message = folder_remade_message();
    platform.log.line("savedata.ini: " + message);
    platform.dialogs.message_box(message);
  }
  // A write that returned and then failed to become durable is told here, at the frame that
  // finds it: nothing else will.
  if (const auto notice = storage.take_settle_notice()) tell(platform, *notice);
  // A busy lock is told after about two seconds of it; a write that failed in the background is
  // told at the frame that finds it out (one that failed at once was told by save_or_report).
  if (const auto notice = storage.take_failure_notice()) tell(platform, *notice);
}

}  // namespace dravelle
