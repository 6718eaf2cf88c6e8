/*
 * Encodes the app's state, its recorded events and its draw list as JSON. state_parts() builds
 * what stands before and after the save, and SaveJsonCache supplies the save between them.
 * app_state_json() joins the three as values and app_state_line() joins them as text, so both must
 * keep the same keys in the same order. That order is the order of insertion, which the ordered
 * JSON type preserves.
 */
#include "frontends/state_json/state_json.hpp"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace dravelle {
namespace {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// The browser build's compiler does not deduce an aggregate's template arguments by itself.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Whole numbers print without a decimal point, as the screens draw them.
StateJson number(double value) {
  // The finite test comes first because casting NaN or an infinity to an integer is undefined. The
  // limit lies just below 2^53, up to which a double holds every whole number exactly. So 160.0
  // becomes 160, while 2.5 and 1e16 stay doubles.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9e15) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

}  // namespace

StateJson event_json(const recorded::Event& event) {
  using Json = StateJson;
  using namespace recorded;
  // There is no catch-all lambda, so an event type added to the variant needs its own case here
  // before this compiles.
  return std::visit(
      Overloaded{
          [](const SoundPlayed& e) -> Json {
            // The JSON library reads a braced list of pairs that each begin with a string as an
            // object, so this gives {"sound": name} and not an array.
            return {{"sound", e.name}};
          },
          [](const LinkOpened& e) -> Json {
            // The key says url, but the value is the name of the link's role.
            return {{"url", link_role_name(e.role)}};
          },
          [](const KeptAwake&) -> Json {
            return {{"keep_awake", true}};
          },
          [](const PromptOpened& e) -> Json {
            return {{"prompt", {{"id", e.id}, {"text", e.text}, {"default", e.default_number}}}};
          },
          [](const MessageShown& e) -> Json {
            return {{"message_box", e.text}};
          },
          [](const NotificationScheduled& e) -> Json {
            return {{"notification",
                     {{"at", timestamp_text(e.at)},
                      {"title", e.title},
                      {"message", e.message},
                      {"data", e.data}}}};
          },
          [](const LogLine& e) -> Json {
            return {{"log", e.text}};
          },
          [](const SocialInitialised&) -> Json {
            return {{"facebook", "init"}};
          },
          [](const SocialLogin& e) -> Json {
            return {{"facebook", "login"}, {"permissions", e.permissions}};
          },
          [](const GraphRequested& e) -> Json {
            // Starting from an explicit object makes a request without fields print {} where a
            // default value would print null.
            Json fields = Json::object();
            for (const auto& [key, value] : e.fields) fields[key] = value;
            return {{"graph", {{"path", e.path}, {"method", e.method}, {"fields", fields}}}};
          },
          [](const AdsInitialised& e) -> Json {
            return {
                {"ads", "init"}, {"banner", e.banner_unit}, {"interstitial", e.interstitial_unit}};
          },
          [](const BannerAdded&) -> Json {
            return {{"ads", "banner"}};
          },
          [](const InterstitialLoading&) -> Json {
            return {{"ads", "load"}};
          },
          [](const InterstitialShown&) -> Json {
            return {{"ads", "show"}};
          },
          [](const CueGiven& e) -> Json {
            return {{"cue", cue_name(e.cue)}};
          },
      },
      event);
}

std::vector<StateJson> events_json(const std::vector<recorded::Event>& events) {
  std::vector<StateJson> out;
  out.reserve(events.size());
  for (const auto& event : events) out.push_back(event_json(event));
  return out;
}

StateJson draw_list_json(const DrawList& draw) {
  // An explicit array, so that an empty draw list prints [] and not null.
  StateJson list = StateJson::array();
  for (const DrawCommand& command : draw.commands()) {
    if (const auto* text = std::get_if<TextCommand>(&command)) {
      list.push_back({{"text", text->text},
                      {"font", font_name(text->font)},
                      {"x", number(text->x)},
                      {"y", number(text->y)},
                      {"align", text->align == Align::Left ? "left" : "center"},
                      {"color", text->color == Color::White ? "white" : "black"}});
    } else if (const auto* sprite = std::get_if<SpriteCommand>(&command)) {
      // A command that is neither text nor sprite adds no entry to the list.
      list.push_back({{"sprite", sprite->sprite},
                      {"frame", sprite->frame},
                      {"x", number(sprite->x)},
                      {"y", number(sprite->y)}});
    }
  }
  return list;
}

namespace {

// Every field of the global state by its name.
StateJson globals_json(const GlobalState& g) {
  // The two enum fields at the end are written as the numbers 1 and 0, not as booleans.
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
          {"inter", g.interstitial_shown == Interstitial::Shown ? 1 : 0},
          {"AskedForLogin", g.asked_for_login == LoginAsked::Yes ? 1 : 0}};
}

// The snapshot as JSON in one pass: the snapshot's keys are unique and sorted already, so the
// entries go straight in, without the look-up that inserting into an ordered object makes.
StateJson save_json(SaveStorage& storage) {
  const auto snapshot = storage.snapshot();
  // No snapshot gives null, which stays distinct from a snapshot without sections, which gives {}.
  if (!snapshot) return nullptr;
  using Entries = std::vector<std::pair<const std::string, StateJson>>;
  // The pair has a const key because that is the element type of the ordered object, which is
  // built straight from this range. Nothing on this path checks for a repeated key.
  Entries sections;
  sections.reserve(snapshot->size());
  for (const auto& [section, keys] : *snapshot) {
    Entries entries;
    entries.reserve(keys.size());
    for (const auto& [key, value] : keys) entries.emplace_back(key, value);
    sections.emplace_back(section, StateJson::object_t(entries.begin(), entries.end()));
  }
  return StateJson::object_t(sections.begin(), sections.end());
}

// Everything before "save", and everything after it, as two objects.
std::pair<StateJson, StateJson> state_parts(App& app, std::vector<StateJson> events,
                                            std::size_t events_dropped) {
  // A null value turns into an object at its first keyed assignment, and the order of the
  // assignments below is the order of the output.
  StateJson head;
  head["frame"] = app.runtime().frame();
  head["room"] = room_name(app.runtime().room());
  StateJson controllers = StateJson::array();
  for (const Controller* controller : app.runtime().live_controllers()) {
    controllers.push_back(controller->name());
  }
  head["controllers"] = controllers;
  head["globals"] = globals_json(app.globals());
  StateJson tail;
  tail["draw"] = draw_list_json(app.runtime().last_draw());
  StateJson list = StateJson::array();
  for (auto& event : events) list.push_back(std::move(event));
  tail["events"] = list;
  // The key is left out entirely when nothing was dropped.
  if (events_dropped > 0) tail["events_dropped"] = events_dropped;
  return {std::move(head), std::move(tail)};
}

StateJson joined(std::pair<StateJson, StateJson> parts, StateJson save) {
  StateJson json = std::move(parts.first);
  json["save"] = std::move(save);
  // The tail's keys are added after "save", which gives the same order as the spliced text of
  // app_state_line().
  for (auto& item : parts.second.items()) json[item.key()] = std::move(item.value());
  return json;
}

}  // namespace

const StateJson& SaveJsonCache::json(SaveStorage& storage) {
  const std::uint64_t version = storage.version();
  // Both the storage and its version are compared, since two storages may carry the same version
  // number. The pointer starts as null, so the first call always builds. Both flags are cleared
  // before anything is rebuilt, so if encoding throws, the next call tries again.
  if (storage_ != &storage || version != version_) {
    storage_ = &storage;
    version_ = version;
    has_json_ = false;
    has_text_ = false;
  }
  if (!has_json_) {
    json_ = save_json(storage);
    has_json_ = true;
  }
  return json_;
}

const std::string& SaveJsonCache::text(SaveStorage& storage) {
  // json() has to come first: it clears has_text_ when the storage has changed, and without that
  // the old text would be returned.
  const StateJson& value = json(storage);
  if (!has_text_) {
    text_ = dump_line(value);
    has_text_ = true;
  }
  return text_;
}

StateJson app_state_json(App& app, std::vector<StateJson> events, std::size_t events_dropped,
                         SaveJsonCache& cache) {
  // The cached value is copied into the joined state, so the cache keeps its own for the next
  // call.
  return joined(state_parts(app, std::move(events), events_dropped), cache.json(app.storage()));
}

std::string app_state_line(App& app, std::vector<StateJson> events, std::size_t events_dropped,
                           SaveJsonCache& cache) {
  const auto [head, tail] = state_parts(app, std::move(events), events_dropped);
  // This refers to the cache's own string, which stays valid here because the cache is not used
  // again before the splice.
  const std::string& save = cache.text(app.storage());
  std::string first = dump_line(head);
  const std::string last = dump_line(tail);
  // {"frame":...,"globals":{...}} and {"draw":[...],"events":[...]}: the save goes between.
  first.pop_back();
  // The size is exact: the save's key with its punctuation takes 8 characters, and the comma after
  // the save makes up for the tail's opening brace, which is skipped.
  first.reserve(first.size() + save.size() + last.size() + 8);
  first += ",\"save\":";
  first += save;
  first += ',';
  // Copying from position 1 skips the tail's brace. With {"a":1}, null and {"b":2} the result is
  // {"a":1,"save":null,"b":2}. The commas are right only because neither part is ever empty: the
  // head always has "frame" and the tail "draw".
  first.append(last, 1, std::string::npos);
  return first;
}

std::string dump_line(const StateJson& json) {
  // An indent of -1 keeps everything on one line, and line breaks inside texts are escaped. The
  // false leaves non-ASCII characters as UTF-8. The library's default handler would throw on
  // invalid UTF-8.
  return json.dump(-1, ' ', false, StateJson::error_handler_t::replace);
}

}  // namespace dravelle
