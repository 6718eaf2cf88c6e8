// The record pages and the reset as a user of dravelle-sim sees them: a script in, state lines out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/records/save_files.hpp"
#include "tests/support/sim_run.hpp"

namespace dravelle::test {
namespace {

// Scans the array front to back and stops at the first match, so duplicates do no harm and an
// empty list gives false.
bool has(const Json& list, std::string_view name) {
  for (const auto& item : list) {
    if (item == name) return true;
  }
  return false;
}

TEST(RecordsDriver, PagesThroughTheRecordAndBackThenResets) {
  TempDir dir;
  write_file(dir.save_path(), history_file(40, 4321));
  // Most taps wait 15 frames after a screen change, because a new screen ignores taps at first;
  // the settings screen takes them at once, so one frame is enough there.
  const SimRun run = run_sim(dir, R"(clock 2026-03-14 12:00:00
frames 15
tap 320 710   # Record
frames 15
state
tap 510 650   # Next
frames 15
state
tap 510 660   # Next
frames 15
state
tap 510 660   # Next
frames 15
state
tap 230 660   # Previous
frames 15
state
tap 230 660   # Previous
frames 15
state
tap 230 660   # Previous
frames 15
state
tap 320 850   # Continue
frames 15
tap 320 780   # Settings
frames 1
tap 320 750   # Reset Everything: the question
frames 15
tap 320 750   # Reset Everything
frames 1
state
)");
  ASSERT_EQ(run.status, 0) << run.errors;
  // Seven lines come from the record pages and the eighth from the start screen after the reset.
  ASSERT_EQ(run.states.size(), 8u);

  // The newest day on each page visited, in order: pages 1, 2, 3, 4, 3, 2, 1.
  const int newest[] = {39, 34, 24, 14, 24, 34, 39};
  // The history holds days 0 to 39. Page 1 has room for five rows under the totals and later pages
  // hold ten, so page 2 starts at 39 - 5 = 34 and page 3 at 34 - 10 = 24.
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE("state line " + std::to_string(i + 1));
    const Json& state = run.states[static_cast<std::size_t>(i)];
    EXPECT_EQ(state["room"], "rm_record");
    EXPECT_TRUE(has(state["controllers"], "record_control"));
    const bool first_page = newest[i] == 39;
    const double top = first_page ? 480 : 360;
    const int rows = first_page ? 5 : 10;
    std::vector<Placed> expected;
    for (int r = 0; r < rows; ++r) {
      expected.push_back({distinct_date(newest[i] - r), 230, top + 30 * r});
      expected.push_back({std::to_string(distinct_reps(newest[i] - r)), 510, top + 30 * r});
    }
    EXPECT_EQ(body_texts_between(state["draw"], top, top + 30 * (rows - 1)), expected);
    EXPECT_EQ(draws_text(state["draw"], "4321"), first_page);
  }

  const Json& after = run.states.back();
  // Null here means the reset removed the file and the restart did not write a new one.
  EXPECT_EQ(after["save"], nullptr);
  EXPECT_EQ(after["room"], "rm_start");
  EXPECT_TRUE(has(after["controllers"], "start_control"));
  EXPECT_FALSE(has(after["controllers"], "reset_control"));
  EXPECT_FALSE(find_drawn(after["draw"], "spr_training").is_null());
  EXPECT_EQ(date_text(DateTime{after["globals"]["nextworkout"].get<double>()}), "14/3/2026");
}

}  // namespace
}  // namespace dravelle::test
