// Backups of the training history: the save file's own text, read as the loader reads a stored
// file. Anything the loader would set aside is refused whole and changes nothing; a good one
// replaces the history byte for byte, after the old one is kept as a set-aside copy.
#include "storage/backup.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "save_folder.hpp"
#include "storage/save_file.hpp"
#include "tools/kit/backups.hpp"
#include "tools/kit/files.hpp"
#include "tools/kit/fixed_clock.hpp"
#include "tools/kit/history.hpp"

namespace dravelle::test {
namespace {

using kit::FixedClock;
using kit::read_file;
using kit::TempDir;
using kit::write_file;

const std::string kStoredHistory = kit::save_text({.total = 300, .days = 3});

TEST(BackupTest, RefusedFilesChangeNothing) {
  for (const kit::RefusedBackup& row : kit::refused_backups()) {
    SCOPED_TRACE(row.name);
    const auto inspected = inspect_backup(row.bytes);
    ASSERT_TRUE(std::holds_alternative<BackupRefusal>(inspected));
    EXPECT_EQ(std::get<BackupRefusal>(inspected), row.why);

    TempDir dir;
    FixedClock clock;
    write_file(dir.save_path(), kStoredHistory);
    SaveStorage storage(dir.path(), clock);
    EXPECT_EQ(storage.restore(row.bytes), WriteResult::Failed);
    EXPECT_EQ(read_file(dir.save_path()), kStoredHistory);
    EXPECT_TRUE(set_aside_copies(dir.path()).empty());
    EXPECT_TRUE(replaced_histories(dir.path()).empty());
    EXPECT_TRUE(temp_files(dir.path()).empty());
    EXPECT_EQ(storage.read().day(), 3);
  }
}

TEST(BackupTest, AGoodBackupRoundTripsByteForByte) {
  struct Row {
    const char* name;
    std::string bytes;
    int days;
    const char* last_date;
  };
  const Row rows[] = {
      {"twelve days", kit::save_text({.total = 1234, .days = 12}), 12, "12/1/2025"},
      {"CRLF lines, as the first versions wrote", kit::save_text({.days = 2, .line_end = "\r\n"}),
       2, "2/1/2025"},
      {"past the fitness test, no day yet", "[save1]\nFirsttime=0\nProgress=112\n", 0, "None"},
      {"the longest history taken", kit::save_text({.days = 36'525}), 36'525, "13/9/2133"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto inspected = inspect_backup(row.bytes);
    ASSERT_TRUE(std::holds_alternative<BackupSummary>(inspected));
    EXPECT_EQ(std::get<BackupSummary>(inspected).days, row.days);
    EXPECT_EQ(std::get<BackupSummary>(inspected).last_date, row.last_date);

    // From one device's folder to another's, which has a history of its own.
    TempDir phone;
    TempDir desktop;
    FixedClock clock;
    write_file(phone.save_path(), row.bytes);
    write_file(desktop.save_path(), kStoredHistory);
    SaveStorage from(phone.path(), clock);
    SaveStorage to(desktop.path(), clock);
    const auto text = from.backup_text();
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, row.bytes);
    (void)to.read().day();  // the old history is cached: a restore must not keep it
    ASSERT_EQ(to.restore(*text), WriteResult::Ok);
    EXPECT_EQ(read_file(desktop.save_path()), row.bytes);
    EXPECT_EQ(to.backup_text(), row.bytes);
    EXPECT_EQ(to.read().day(), row.days);
    EXPECT_EQ(replaced_histories(desktop.path()), std::vector<std::string>{kStoredHistory})
        << "the history it replaced is kept";
    EXPECT_TRUE(set_aside_copies(desktop.path()).empty()) << "and not among the damaged copies";
    EXPECT_TRUE(to.all_saved());
  }
}

TEST(BackupTest, NothingToBackUpAndNothingToKeep) {
  TempDir dir;
  FixedClock clock;
  SaveStorage storage(dir.path() / "data", clock);
  EXPECT_EQ(storage.backup_text(), std::nullopt) << "no file yet";
  const std::string backup = kit::save_text({.days = 4});
  ASSERT_EQ(storage.restore(backup), WriteResult::Ok) << "a new device, its folder not made yet";
  EXPECT_EQ(read_file(storage.path()), backup);
  EXPECT_TRUE(set_aside_copies(dir.path() / "data").empty()) << "no history to keep";
  EXPECT_TRUE(replaced_histories(dir.path() / "data").empty());
}

// The history a restore replaced is the user's, not damage: however many damaged files are set
// aside after it (five are kept of those), it stays, and so does every earlier one. Reset
// Everything deletes them all.
TEST(BackupTest, AReplacedHistoryOutlastsTheDamagedCopies) {
  TempDir dir;
  FixedClock clock;
  write_file(dir.save_path(), kStoredHistory);
  SaveStorage storage(dir.path(), clock);
  const std::string first = kit::save_text({.days = 4});
  const std::string second = kit::save_text({.days = 7});
  ASSERT_EQ(storage.restore(first), WriteResult::Ok);
  ASSERT_EQ(storage.restore(second), WriteResult::Ok);
  std::vector<std::string> damaged;
  for (int round = 0; round < 8; ++round) {
    damaged.push_back("[save1]\nTotal=" + std::to_string(round) + "\n[Date]\n0=\xff\n");
    write_file(dir.save_path(), damaged.back());
    ASSERT_EQ(storage.perform(AddReps{5}), WriteResult::Ok);
  }
  EXPECT_EQ(replaced_histories(dir.path()), (std::vector<std::string>{kStoredHistory, first}));
  EXPECT_EQ(set_aside_copies(dir.path()),
            std::vector<std::string>(damaged.end() - 5, damaged.end()));
  ASSERT_EQ(storage.remove(), WriteResult::Ok);
  EXPECT_TRUE(replaced_histories(dir.path()).empty());
  EXPECT_TRUE(set_aside_copies(dir.path()).empty());
}

}  // namespace
}  // namespace dravelle::test
