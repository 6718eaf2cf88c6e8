// The app's state as one JSON object: what the headless driver prints as its state line and what
// the browser page hands to its tests. One encoder for both, so the two contracts cannot drift.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.hpp"
#include "frontends/headless/headless_platform.hpp"
#include "platform/draw_list.hpp"

namespace dravelle {

using StateJson = nlohmann::ordered_json;

/// Frame, room, controllers, globals, save, draw, and the platform `events` given.
[[nodiscard]] StateJson app_state_json(App& app, std::vector<StateJson> events);
/// A recorded headless event as the driver prints it.
[[nodiscard]] StateJson event_json(const HeadlessPlatform::Event& event);
/// Recorded headless events as the driver prints them, in order.
[[nodiscard]] std::vector<StateJson> events_json(
    const std::vector<HeadlessPlatform::Event>& events);
/// The draw list as the driver prints it.
[[nodiscard]] StateJson draw_list_json(const DrawList& draw);
/// Every field of the global state by its name.
[[nodiscard]] StateJson globals_json(const GlobalState& globals);

/// One line of JSON; invalid UTF-8 in texts is replaced rather than fatal.
[[nodiscard]] std::string dump_line(const StateJson& json);

}  // namespace dravelle
