// A store that commits after the write returns (the browser's IndexedDB): the app calls the day
// stored only once the store has settled it, says it could not be saved while the store fails
// to, tells why once, and says stored once the store catches up.
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "robustness_support.hpp"
#include "screen_base/save_close.hpp"
#include "tests/support/harness.hpp"
#include "tools/kit/forwarding_file_system.hpp"
#include "tools/robustness/app_walker.hpp"

namespace dravelle::test {
namespace {

/// The real disk, with writes that are settled or failing to settle as the test says.
class LateStore final : public kit::ForwardingFileSystem {
 public:
  bool settled() override { return settled_; }
  int settle_error() override { return error_; }
  void set(bool settled, int error) {
    settled_ = settled;
    error_ = error;
  }

 private:
  bool settled_ = true;
  int error_ = 0;
};

bool says(const std::vector<std::string>& texts, std::string_view words) {
  for (const std::string& text : texts) {
    if (text.find(words) != std::string::npos) return true;
  }
  return false;
}

struct SettleRow {
  const char* name;
  int error;                        // 0: the commit is still on its way
  std::optional<SaveProblem> told;  // what the message box says, once
};

TEST(SettleTest, TheDayIsStoredOnlyOnceTheStoreSettlesIt) {
  const SettleRow rows[] = {
      {"on its way", 0, std::nullopt},
      {"no room", ENOSPC, SaveProblem::DiskFull},
      {"no lasting store", ENODEV, SaveProblem::NoLastingStore},
  };
  for (const SettleRow& row : rows) {
    SCOPED_TRACE(row.name);
    LateStore files;
    Harness h(files, kReturningSave);
    AppWalker walker(h.sim(), 5);
    (void)h.events();
    files.set(false, row.error);
    for (int step = 0; step < 200 && walker.screen() != "day_done_control"; ++step) walker.step();
    ASSERT_EQ(walker.screen(), "day_done_control");
    h.frames(30);
    const std::vector<std::string> shown = h.texts();
    EXPECT_FALSE(says(shown, "has been stored"));
    EXPECT_EQ(says(shown, "could not be saved yet"), row.error != 0);
    EXPECT_FALSE(h.app().storage().all_saved());
    const auto boxes = events_with(h.events(), "message_box");
    if (row.told) {
      ASSERT_EQ(boxes.size(), 1u) << "told once";
      EXPECT_EQ(boxes.front()["message_box"], failure_message(*row.told));
    } else {
      EXPECT_TRUE(boxes.empty());
    }

    // The store catches up: the same screen now says the feedback is stored.
    files.set(true, 0);
    h.frames(2);
    EXPECT_TRUE(h.app().storage().all_saved());
    EXPECT_TRUE(says(h.texts(), "has been stored"));
    EXPECT_TRUE(events_with(h.events(), "message_box").empty());
  }
}

}  // namespace
}  // namespace dravelle::test
