/*
 * Builds the text of a save file in memory, section by section, from a SaveContents. The date and
 * reps of each history row come from callbacks, which default to the two index-based functions
 * here.
 */
#include "tools/kit/history.hpp"

#include "core/number_text.hpp"

namespace dravelle::kit {

std::string distinct_date(int index) {
  // Days stop at 28 so that each date exists in every month. Index 28 gives 1/2/2025, and index
  // 336, which is 28 x 12, gives 1/1/2026.
  return std::to_string(index % 28 + 1) + "/" + std::to_string(index / 28 % 12 + 1) + "/" +
         std::to_string(2025 + index / 336);
}

int distinct_reps(int index) {
  return 100 + index;
}

std::string save_text(const SaveContents& contents) {
  std::string text;
  const auto line = [&](std::string_view what) {
    text += what;
    text += contents.line_end;
  };
  const auto key = [&](std::string_view name, const std::string& value) {
    line(std::string(name) + "=" + value);
  };
  line("[save1]");
  key("Progress", std::to_string(contents.progress));
  key("Firsttime", std::to_string(contents.first_time));
  if (contents.total) key("Total", std::to_string(*contents.total));
  if (contents.days > 0) key("Day", std::to_string(contents.days));
  if (contents.next_workout) key("Nextworkout", format_double(*contents.next_workout));
  // Without history both row sections are left out, headers included.
  if (contents.days <= 0) return text;
  line("[Date]");
  for (int i = 0; i < contents.days; ++i) key(std::to_string(i), contents.date(i));
  line("[Dailytotal]");
  for (int i = 0; i < contents.days; ++i) key(std::to_string(i), std::to_string(contents.reps(i)));
  return text;
}

}  // namespace dravelle::kit
