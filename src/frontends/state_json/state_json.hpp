// The app's state as one JSON object: what the headless driver prints as its state line and what
// the browser page hands to its tests. One encoder for both, so the two contracts cannot drift.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontends/recording/events.hpp"
#include "platform/draw_list.hpp"
#include "root/app.hpp"

namespace dravelle {

using StateJson = nlohmann::ordered_json;

/// The "save" part of the state, made once for each version of the storage and kept, so that a
/// state at a long history costs no more than at a short one while the file stays as it is.
// NOLINTNEXTLINE(bugprone-exception-escape): its implicit move is the JSON library's noexcept one
class SaveJsonCache {
 public:
  /// The save as a JSON value: sections and keys in sorted order, or null without a file.
  [[nodiscard]] const StateJson& json(SaveStorage& storage);
  /// The same, as the text that dump_line() would give it.
  [[nodiscard]] const std::string& text(SaveStorage& storage);

 private:
  const SaveStorage* storage_ = nullptr;
  std::uint64_t version_ = 0;
  bool has_json_ = false;
  bool has_text_ = false;
  StateJson json_;
  std::string text_;
};

/// Frame, room, controllers, globals, save (taken from `cache`), draw, and the platform `events`
/// given; when `events_dropped` is not 0, also how many older events were dropped since the last
/// state.
[[nodiscard]] StateJson app_state_json(App& app, std::vector<StateJson> events,
                                       std::size_t events_dropped, SaveJsonCache& cache);
/// dump_line() of app_state_json(), with the save's text spliced in from `cache` rather than
/// encoded again.
[[nodiscard]] std::string app_state_line(App& app, std::vector<StateJson> events,
                                         std::size_t events_dropped, SaveJsonCache& cache);
/// A recorded event as the driver prints it.
[[nodiscard]] StateJson event_json(const recorded::Event& event);
/// Recorded events as the driver prints them, in order.
[[nodiscard]] std::vector<StateJson> events_json(const std::vector<recorded::Event>& events);
/// The draw list as the driver prints it.
[[nodiscard]] StateJson draw_list_json(const DrawList& draw);

/// One line of JSON; invalid UTF-8 in texts is replaced rather than fatal.
[[nodiscard]] std::string dump_line(const StateJson& json);

}  // namespace dravelle
