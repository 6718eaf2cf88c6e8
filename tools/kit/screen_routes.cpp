/*
 * Holds the table of screen routes and turns one route into what a launch needs. Both lookups read
 * the same table. For a chosen route, prepare() must put the save file in place before the app
 * starts, and then the text from route_script() makes the taps. Longer routes are built by
 * extending shorter ones, so a change to an early tap carries through to the later screens.
 */
#include "tools/kit/screen_routes.hpp"

#include <algorithm>

#include "core/number_text.hpp"
#include "tools/kit/files.hpp"

namespace dravelle::kit {
namespace {

// Only the progress differs from the defaults: there is no total and no history, so save_text
// writes just the first section.
SaveContents at(int progress) {
  return {.progress = progress, .line_end = "\r\n"};
}

// A player a week in.
SaveContents returning() {
  // The total is stored as given, not derived from the rows: the default reps for seven days, 100
  // to 106, add up to 721.
  return {.progress = 123, .total = 412, .days = 7, .line_end = "\r\n"};
}

// Enough days for four record pages.
SaveContents history() {
  return {.progress = 232, .total = 2150, .days = 40, .next_workout = 46087, .line_end = "\r\n"};
}

// Takes the taps by value, so the shorter route passed in stays unchanged and can be extended
// again.
std::vector<RouteTap> with(std::vector<RouteTap> taps, std::initializer_list<RouteTap> more) {
  taps.insert(taps.end(), more);
  return taps;
}

const std::vector<ScreenRoute>& table() {
  const std::vector<RouteTap> set_1{kTraining, kStartToday};
  // The first Done leads from a set to its rest, the second from the rest to the next set. After
  // the third set a single Done is enough, as feedback follows without a rest.
  const std::vector<RouteTap> set_2 = with(set_1, {kDone, kDone});
  const std::vector<RouteTap> set_3 = with(set_2, {kDone, kDone});
  const std::vector<RouteTap> feedback = with(set_3, {kDone});
  // Built once, on first use, and never changed afterwards, so the span and pointers handed out
  // stay valid until the program ends.
  static const std::vector<ScreenRoute> routes{
      {"start", "start_control", std::nullopt, {}},
      {"first_training", "training_control", std::nullopt, {kTraining}},
      {"training", "training_control", returning(), {kTraining}},
      {"training_stage_3", "training_control", at(532), {kTraining}},
      {"training_level_8_stage_3", "training_control", at(833), {kTraining}},
      {"set_1", "set_control", returning(), set_1},
      {"tutorial_1", "tutorial_control", returning(), with(set_1, {kTutorial})},
      {"rest", "rest_control", returning(), with(set_1, {kDone})},
      {"set_2", "set_control", returning(), set_2},
      {"tutorial_2", "tutorial_control", returning(), with(set_2, {kTutorial})},
      {"set_3", "set_control", returning(), set_3},
      {"tutorial_3", "tutorial_control", returning(), with(set_3, {kTutorial})},
      {"feedback", "feedback_control", returning(), feedback},
      {"day_done", "day_done_control", returning(), with(feedback, {kJustRight})},
      // Too easy on a level's last stage finishes the level, on level 8 the programme.
      {"level_done", "level_done_control", at(133), with(feedback, {kTooEasy})},
      {"program_done", "program_done_control", at(833), with(feedback, {kTooEasy})},
      {"record_1", "record_control", history(), {kRecords}},
      {"record_2", "record_control", history(), {kRecords, kNextPage}},
      {"record_3", "record_control", history(), {kRecords, kNextPage, kNextPage}},
      {"record_4", "record_control", history(), {kRecords, kNextPage, kNextPage, kNextPage}},
      {"settings", "setting_control", returning(), {kSettings}},
      {"settings_level_1_easy", "setting_control", at(121), {kSettings}},
      {"settings_level_8_hard", "setting_control", at(833), {kSettings}},
      {"reset", "reset_control", returning(), {kSettings, kResetEverything}},
  };
  return routes;
}

}  // namespace

std::span<const ScreenRoute> screen_routes() {
  return table();
}

const ScreenRoute* find_route(std::string_view name) {
  const auto& routes = table();
  const auto found = std::find_if(routes.begin(), routes.end(),
                                  [&](const ScreenRoute& route) { return route.name == name; });
  // The pointer is into the shared table; the caller does not own it.
  return found == routes.end() ? nullptr : &*found;
}

std::string route_script(const ScreenRoute& route, int delay_frames) {
  std::string script;
  for (const RouteTap& tap : route.taps) {
    // The closing frame is needed because a tap is delivered on the frame after it. A route
    // without taps, such as "start", gives an empty script.
    script += "frames " + std::to_string(delay_frames) + "\ntap " + format_double(tap.x) + " " +
              format_double(tap.y) + "\nframes 1\n";
  }
  return script;
}

void prepare(const std::filesystem::path& data, const ScreenRoute& route) {
  // The folder must already exist, as writing the file does not create it. A route without a save
  // leaves the folder as it is, so for a first launch it must not hold an earlier savedata.ini.
  if (route.save) write_file(data / "savedata.ini", save_text(*route.save));
}

}  // namespace dravelle::kit
