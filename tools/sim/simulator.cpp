#include "tools/sim/simulator.hpp"

#include <cmath>

namespace dravelle {
namespace {

// Whole numbers print without a decimal point, as the screens draw them.
Simulator::Json number(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9e15) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

}  // namespace

Simulator::Simulator(std::filesystem::path data_directory, SystemKind system, std::uint32_t seed)
    : data_directory_(std::move(data_directory)), platform_(system, seed) {
  start();
}

Simulator::Simulator(std::filesystem::path data_directory, SystemKind system, std::uint32_t seed,
                     FileSystem& files)
    : data_directory_(std::move(data_directory)), platform_(system, seed), files_(&files) {
  start();
}

Simulator::~Simulator() = default;

void Simulator::start() {
  app_.reset();
  if (files_ != nullptr) {
    app_ = std::make_unique<App>(platform_.platform(), data_directory_, *files_);
  } else {
    app_ = std::make_unique<App>(platform_.platform(), data_directory_);
  }
  app_->launch();
}

void Simulator::relaunch() {
  start();
}

void Simulator::frames(int count) {
  for (int i = 0; i < count; ++i) {
    app_->runtime().step();
    platform_.advance_frame();
  }
}

Simulator::Json draw_list_json(const DrawList& draw) {
  Simulator::Json list = Simulator::Json::array();
  for (const DrawCommand& command : draw.commands()) {
    if (const auto* text = std::get_if<TextCommand>(&command)) {
      list.push_back({{"text", text->text},
                      {"font", font_name(text->font)},
                      {"x", number(text->x)},
                      {"y", number(text->y)},
                      {"align", text->align == Align::Left ? "left" : "center"},
                      {"color", text->color == Color::White ? "white" : "black"}});
    } else if (const auto* sprite = std::get_if<SpriteCommand>(&command)) {
      list.push_back({{"sprite", sprite->sprite},
                      {"frame", sprite->frame},
                      {"x", number(sprite->x)},
                      {"y", number(sprite->y)}});
    }
  }
  return list;
}

Simulator::Json globals_json(const GlobalState& g) {
  return {{"title", g.title},
          {"progress", g.progress.value()},
          {"level", g.level},
          {"set1", g.set1},
          {"set2", g.set2},
          {"set3", g.set3},
          {"display", g.display},
          {"set", g.set},
          {"dailytotal", g.daily_total},
          {"total", g.total},
          {"daysfollowed", g.days_followed},
          {"nextworkout", number(g.next_workout.days)},
          {"firsttime", g.first_time},
          {"beginningset", g.beginning_set},
          {"inter", g.interstitial_shown},
          {"AskedForLogin", g.asked_for_login}};
}

Simulator::Json Simulator::state() {
  Json json;
  json["frame"] = app_->runtime().frame();
  json["room"] = room_name(app_->runtime().room());
  Json controllers = Json::array();
  for (const Controller* controller : app_->runtime().live_controllers()) {
    controllers.push_back(controller->name());
  }
  json["controllers"] = controllers;
  json["globals"] = globals_json(app_->globals());
  if (const auto snapshot = app_->storage().snapshot()) {
    Json save = Json::object();
    for (const auto& [section, keys] : *snapshot) {
      Json entries = Json::object();
      for (const auto& [key, value] : keys) entries[key] = value;
      save[section] = entries;
    }
    json["save"] = save;
  } else {
    json["save"] = nullptr;
  }
  json["draw"] = draw_list_json(app_->runtime().last_draw());
  Json events = Json::array();
  for (auto& event : platform_.take_events()) events.push_back(std::move(event));
  json["events"] = events;
  return json;
}

std::string dump_line(const Simulator::Json& json) {
  return json.dump(-1, ' ', false, Simulator::Json::error_handler_t::replace);
}

}  // namespace dravelle
