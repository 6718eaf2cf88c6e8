/*
 * Turns a list of save actions into INI text and back. pending_text() has a Writer put each action
 * into a section named by its place in the list; parse_pending() groups the entries by that number
 * and lets action_of() rebuild each action. The two sides must agree: a key added to Writer also
 * needs reading and counting in action_of(), or the text written is refused. One bad section
 * refuses the whole text, so the caller gets the full list in order or nothing.
 */
#include "storage/pending_actions.hpp"

#include <cmath>
#include <map>
#include <utility>
#include <variant>

#include "core/number_text.hpp"
#include "storage/ini_document.hpp"

namespace dravelle {
namespace {

using namespace save_keys;

// An action's section holds its kind and its values; AssignValues holds its entries as
// "section<N>", "key<N>" and "value<N>".
struct Writer {
  ini::Document& document;
  std::string section;

  // A value that set() refuses leaves its key out, and action_of() then refuses the section for
  // the missing key.
  void put(std::string_view key, std::string_view value) const {
    (void)document.set(section, key, value);
  }
  void operator()(const AddReps& action) const {
    put("action", "AddReps");
    put("reps", std::to_string(action.reps));
  }
  void operator()(const RecordDay& action) const {
    put("action", "RecordDay");
    put("date", action.date);
    put("reps", std::to_string(action.reps));
    // A time that is not finite is left out, and a missing key reads back as NAN.
    if (std::isfinite(action.next_workout.days)) {
      put("next_workout", format_double(action.next_workout.days));
    }
  }
  void operator()(const SetProgress& action) const {
    put("action", "SetProgress");
    put("code", std::to_string(action.code.value()));
  }
  void operator()(const AnswerFitnessTest& action) const {
    put("action", "AnswerFitnessTest");
    put("placement", std::to_string(action.placement.value()));
  }
  void operator()(const AssignValues& action) const {
    put("action", "AssignValues");
    // The number runs on across the sections of `values`: two entries give section0, key0, value0,
    // section1, key1 and value1, seven keys with "action".
    int entry = 0;
    action.values.for_each(
        [&](const std::string& where, const std::string& key, const std::string& value) {
          const std::string n = std::to_string(entry++);
          put("section" + n, where);
          put("key" + n, key);
          put("value" + n, value);
        });
  }
};

// A whole number within what the app ever adds or stores.
std::optional<int> whole(const std::map<std::string, std::string>& values, const char* key) {
  const auto found = values.find(key);
  if (found == values.end()) return std::nullopt;
  const auto value = parse_double(found->second);
  // The limit is tested before the cast, since casting a double outside int's range is undefined.
  // "12.5" fails on its fraction; a negative whole number within the limit passes.
  if (!value || std::trunc(*value) != *value || std::fabs(*value) > kCountLimit) {
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

std::optional<SaveAction> action_of(const std::map<std::string, std::string>& values) {
  const auto kind = values.find("action");
  if (kind == values.end()) return std::nullopt;
  if (kind->second == "AddReps") {
    const auto reps = whole(values, "reps");
    // The exact count, here "action" and "reps", makes a section with any further key fail.
    if (!reps || values.size() != 2) return std::nullopt;
    return AddReps{*reps};
  }
  if (kind->second == "RecordDay") {
    const auto reps = whole(values, "reps");
    const auto date = values.find("date");
    const auto next = values.find("next_workout");
    if (!reps || date == values.end() || !is_readable(kDates, "0", date->second)) {
      return std::nullopt;
    }
    DateTime when{NAN};
    if (next != values.end()) {
      const auto days = parse_double(next->second);
      if (!days) return std::nullopt;
      when = DateTime{*days};
    }
    // "action", "date" and "reps" make three; "next_workout" is the optional fourth.
    if (values.size() != (next != values.end() ? 4u : 3u)) return std::nullopt;
    return RecordDay{date->second, *reps, when};
  }
  if (kind->second == "SetProgress" || kind->second == "AnswerFitnessTest") {
    // Both kinds hold a single whole number and differ just in its key and the type made from it.
    const bool rating = kind->second == "SetProgress";
    const auto code = whole(values, rating ? "code" : "placement");
    if (!code || values.size() != 2) return std::nullopt;
    if (rating) return SetProgress{ProgressCode(*code)};
    return AnswerFitnessTest{ProgressCode(*code)};
  }
  if (kind->second == "AssignValues") {
    AssignValues action;
    // "action" was found, so the size is at least 1 and the subtraction cannot wrap. Seven keys
    // give two entries; eight also give two, but 1 + 3 * 2 is not 8, so they are refused.
    const std::size_t entries = (values.size() - 1) / 3;
    if (values.size() != 1 + 3 * entries) return std::nullopt;
    for (std::size_t i = 0; i < entries; ++i) {
      const std::string n = std::to_string(i);
      const auto where = values.find("section" + n);
      const auto key = values.find("key" + n);
      const auto value = values.find("value" + n);
      // The iterators are tested first, so set() runs with all three found; it may still refuse a
      // name or value that no document can hold.
      if (where == values.end() || key == values.end() || value == values.end() ||
          !action.values.set(where->second, key->second, value->second)) {
        return std::nullopt;
      }
    }
    return action;
  }
  return std::nullopt;
}

}  // namespace

// An empty list gives an empty text, which parse_pending() refuses.
std::string pending_text(const std::vector<SaveAction>& actions) {
  ini::Document document;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    std::visit(Writer{document, std::to_string(i)}, actions[i]);
  }
  return document.serialise();
}

std::optional<std::vector<SaveAction>> parse_pending(std::string_view text) {
  if (text.size() > kMaxFileSize || text.find('\0') != std::string_view::npos) return std::nullopt;
  const ini::Document document = ini::Document::parse(text);
  // Of a repeated key the parser keeps the last value, which may not be the one written, so such a
  // text is refused too.
  if (document.damaged() || document.had_duplicate_keys()) return std::nullopt;
  // Sections in the order the actions were held: "0", "1", ...
  std::map<int, std::map<std::string, std::string>> sections;
  bool numbered = true;
  document.for_each(
      [&](const std::string& section, const std::string& key, const std::string& value) {
        const auto index = parse_double(section);
        // The range is tested before the cast, and comparing the text refuses other spellings of a
        // number, such as "01" or "1.0". Once false, `numbered` stays false.
        numbered = numbered && index && *index >= 0 && std::trunc(*index) == *index &&
                   *index < kCountLimit && std::to_string(static_cast<int>(*index)) == section;
        if (numbered) sections[static_cast<int>(*index)][key] = value;
      });
  if (!numbered) return std::nullopt;
  std::vector<SaveAction> actions;
  int expected = 0;
  for (const auto& [index, values] : sections) {
    // Sections "0" and "2" fail at 2, where 1 is expected. A section without keys is not visited
    // above, so it counts as a gap too.
    if (index != expected++) return std::nullopt;
    auto action = action_of(values);
    if (!action) return std::nullopt;
    actions.push_back(std::move(*action));
  }
  if (actions.empty()) return std::nullopt;
  return actions;
}

}  // namespace dravelle
