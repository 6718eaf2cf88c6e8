// Two copies of the app on one data folder, as when the app is opened twice: real driver
// processes training at the same time must keep every day that each of them completed, and the
// installed file must never be seen empty or half-written.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "robustness_support.hpp"
#include "tests/support/harness.hpp"
#include "tests/support/sim_run.hpp"

namespace dravelle::test {
namespace {

namespace fs = std::filesystem;

// One training day from the start screen and back to it: Training, Start Today, three sets with
// their rests, "just right", Continue on the end-of-day screen and on record page 1. Every tap
// waits out the screen's input delay.
std::string training_days(int days) {
  std::string day = "frames 16\ntap 320 500\nframes 16\ntap 320 750\n";
  for (int step = 0; step < 5; ++step) day += "frames 16\ntap 320 850\n";
  day += "frames 16\ntap 320 750\nframes 16\ntap 320 850\nframes 16\ntap 320 850\n";
  std::string script;
  for (int i = 0; i < days; ++i) script += day;
  return script + "frames 16\nstate\n";
}

TEST(TwoCopiesTest, TwoDriversTrainingAtOnceKeepEveryDay) {
  const int days = static_cast<int>(env_number("DRAVELLE_TWO_COPIES_DAYS", 200));
  TempDir work;
  const fs::path data = work.path() / "data";
  fs::create_directories(data);
  // The fitness test already answered, so that neither copy waits for a prompt.
  write_file(data / "savedata.ini", "[save1]\nFirsttime=0\n");

  std::atomic<bool> done{false};
  int looks = 0;
  std::vector<std::string> torn;
  std::thread watcher([&] {
    while (!done.load()) {
      const auto bytes = file_bytes(data / "savedata.ini");
      ++looks;
      if (!bytes || !check_save_text(*bytes).empty()) {
        torn.push_back(bytes ? *bytes : "(no file)");
      }
    }
  });
  const auto runs = run_sims_at_once(work, data, {training_days(days), training_days(days)});
  done = true;
  watcher.join();

  for (const SimRun& run : runs) {
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.states.size(), 1u);
  }
  const auto bytes = file_bytes(data / "savedata.ini");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(check_save_text(*bytes), "");
  Sections saved = sections_of(*bytes);
  EXPECT_EQ(saved["save1"]["Day"], std::to_string(2 * days));
  EXPECT_EQ(saved["Date"].size(), static_cast<std::size_t>(2 * days));
  // Each set adds to the total in its own action: no addition may be lost either.
  long long reps = 0;
  for (const auto& [index, value] : saved["Dailytotal"]) reps += std::stoll(value);
  EXPECT_EQ(saved["save1"]["Total"], std::to_string(reps));
  EXPECT_TRUE(torn.empty()) << torn.size() << " of " << looks << " looks found a torn file, e.g.:\n"
                            << (torn.empty() ? "" : torn.front());
  RecordProperty("watcher_looks", looks);
}

}  // namespace
}  // namespace dravelle::test
