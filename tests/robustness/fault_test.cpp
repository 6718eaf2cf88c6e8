// Faults under the save file: any one file call failing, once or for good; the power going off
// at any point of a write; a full disk; a read-only directory. After each, the file holds the
// old or the new version, never a mix, no temp file is left, and the app goes on.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "robustness_support.hpp"
#include "storage/file_system.hpp"
#include "storage/save_file.hpp"
#include "tests/support/harness.hpp"
#include "tools/kit/fault_file_system.hpp"
#include "tools/kit/files.hpp"
#include "tools/kit/fixed_clock.hpp"
#include "tools/robustness/app_walker.hpp"

namespace dravelle::test {
namespace {

namespace fs = std::filesystem;
using kit::FaultFileSystem;
using kit::FixedClock;
using kit::JournalEntry;
using kit::Persistence;
using Op = kit::FileCall;

/// What stands in the directory before a write.
struct Before {
  const char* name;
  std::optional<std::string> bytes;  // savedata.ini, or none
};

const Before kBefores[] = {
    {"no file yet", std::nullopt},
    {"a good file",
     "[save1]\nProgress=212\nTotal=40\nDay=1\n\n[Date]\n0=1/1/2026\n\n"
     "[Dailytotal]\n0=12\n"},
    {"a damaged file, kept aside as it is replaced",
     "[save1]\nTotal=40\nDay=1\n\x01junk\n[Date]\n0=1/1/2026\n[Dailytotal]\n0=12\n"},
};

/// The one write the tests interrupt: the reps of a set added to the total.
WriteResult add_reps(SaveStorage& storage, int reps) {
  SaveFile file = storage.open();
  file.set_total(file.total() + reps);
  return file.close();
}

/// Fresh directories for many small cases, on a tmpfs where one can be mounted: there a sync
/// costs nothing, and what is tested is the order of the calls, not the disk.
class Scratch {
 public:
  Scratch() : disk_(root_.path() / "disk", "64m") {}
  fs::path fresh() {
    fs::path dir = (disk_.mounted() ? disk_.path() : root_.path()) / std::to_string(serial_++);
    fs::create_directories(dir);
    return dir;
  }

 private:
  TempDir root_;
  SmallDisk disk_;
  int serial_ = 0;
};

TEST(FaultTest, AnyFailingCallKeepsOldOrNewFileAndNoTemp) {
  const FixedClock clock;
  Scratch scratch;
  const int errnos[] = {EIO, ENOSPC, EDQUOT, EROFS, EACCES, EINTR};
  int cases = 0;
  // A storage that has read the file already makes only the write's calls; a fresh one reads
  // the file first, inside the same opening.
  for (const bool cached : {true, false}) {
    for (const Before& before : kBefores) {
      // How many calls one write makes, counted on a clean run.
      std::size_t calls = 0;
      {
        const fs::path dir = scratch.fresh();
        if (before.bytes) write_file(dir / "savedata.ini", *before.bytes);
        FaultFileSystem files;
        SaveStorage storage(dir, clock, files);
        if (cached) (void)storage.open().total();
        files.reset();
        ASSERT_EQ(add_reps(storage, 5), WriteResult::Ok);
        calls = files.steps().size();
      }
      for (std::size_t nth = 1; nth <= calls; ++nth) {
        for (const int error : errnos) {
          for (const Persistence persistence : {Persistence::Once, Persistence::Stays}) {
            // An interrupted call is retried; no kernel interrupts every retry for ever.
            if (error == EINTR && persistence == Persistence::Stays) continue;
            ++cases;
            const fs::path dir = scratch.fresh();
            const fs::path path = dir / "savedata.ini";
            if (before.bytes) write_file(path, *before.bytes);
            const int total_before = SaveStorage(dir, clock).open().total();
            FaultFileSystem files;
            SaveStorage storage(dir, clock, files);
            if (cached) (void)storage.open().total();
            files.reset();
            files.fail_at_step = nth;
            files.fail_errno = error;
            files.persistence = persistence;
            const WriteResult result = add_reps(storage, 5);
            const Op failed = files.steps().at(nth - 1);
            SCOPED_TRACE(std::string(before.name) + (cached ? ", read before" : ", read afresh") +
                         ": call " + std::to_string(nth) + " (" + kit::name_of(failed) +
                         ") fails with " + std::strerror(error) +
                         (persistence == Persistence::Stays ? ", and stays failing" : ", once"));

            const auto now = file_bytes(path);
            const bool is_old = now == before.bytes;
            const bool is_new =
                now && check_save_text(*now).empty() &&
                sections_of(*now)["save1"]["Total"] == std::to_string(total_before + 5);
            // A file the app may not open is kept under a second name, and a new one begun.
            const auto copies = kit::set_aside_paths(dir);
            const bool set_aside = before.bytes && now && now != before.bytes &&
                                   sections_of(*now)["save1"]["Total"] == "5" && !copies.empty() &&
                                   file_bytes(copies.back()) == before.bytes;
            EXPECT_TRUE(is_old || is_new || set_aside) << now.value_or("(absent)");
            // Success is only reported when the new version is on disk.
            if (result == WriteResult::Ok) {
              EXPECT_TRUE(is_new || set_aside);
            }
            if (failed != Op::Unlink) {
              EXPECT_FALSE(has_temp_file(dir));
            }

            // Once the fault has passed, the next opening reads what the disk holds, or, after
            // a failed write over the version it read, that write's values, kept to go into
            // the next write.
            files.reset();
            const int read_after = storage.open().total();
            const int on_disk = is_new ? total_before + 5 : set_aside ? 5 : total_before;
            EXPECT_TRUE(read_after == on_disk ||
                        (result == WriteResult::Failed && read_after == total_before + 5))
                << read_after;
            if (result == WriteResult::Failed && is_old &&
                (failed == Op::Write || failed == Op::Rename)) {
              EXPECT_EQ(read_after, total_before + 5) << "the failed write's values are kept";
            }
            // Nothing is called saved that is not.
            if (result == WriteResult::Failed) {
              EXPECT_FALSE(storage.all_saved());
            }
            ASSERT_EQ(add_reps(storage, 1), WriteResult::Ok);
            EXPECT_TRUE(storage.all_saved());
            const auto after = file_bytes(path);
            ASSERT_TRUE(after);
            EXPECT_EQ(check_save_text(*after), "");
            EXPECT_EQ(sections_of(*after)["save1"]["Total"], std::to_string(read_after + 1));
            if (before.bytes && !is_new && !check_save_text(*before.bytes).empty()) {
              const auto kept = kit::set_aside_paths(dir);
              ASSERT_FALSE(kept.empty()) << "the damaged file's bytes are kept";
              EXPECT_EQ(file_bytes(kept.back()), before.bytes)
                  << "the damaged file's bytes are kept";
            }
          }
        }
      }
    }
  }
  RecordProperty("fault_cases", cases);
}

/// The directory as the disk may hold it after a power loss: which names point at which file,
/// and each file's bytes as written and as synced.
class DiskModel {
 public:
  explicit DiskModel(const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) {
      const int inode = add_inode(bytes);
      names_[name] = inode;
    }
    synced_names_ = names_;
  }

  /// Applies one recorded call; names are file names inside the one directory.
  void apply(const JournalEntry& call) {
    switch (call.call) {
      case Op::Open: {
        if (call.is_directory) {
          directory_fds_.insert(call.fd);
          break;
        }
        const std::string name = fs::path(call.path).filename();
        auto found = names_.find(name);
        if (found == names_.end()) {
          found = names_.emplace(name, add_inode({})).first;
          pending_names_.push_back({Op::Open, name, {}, found->second});
        }
        if ((call.flags & O_TRUNC) != 0) inodes_[found->second].written.clear();
        open_fds_[call.fd] = found->second;
        break;
      }
      case Op::Write:
        inodes_[open_fds_.at(call.fd)].written += call.bytes;
        break;
      case Op::Fsync:
        if (directory_fds_.count(call.fd) != 0) {
          synced_names_ = names_;
          pending_names_.clear();
        } else {
          Inode& inode = inodes_[open_fds_.at(call.fd)];
          inode.synced = inode.written;
        }
        break;
      case Op::Close:
        open_fds_.erase(call.fd);
        directory_fds_.erase(call.fd);
        break;
      case Op::Rename:
      case Op::Link: {
        const std::string from = fs::path(call.path).filename();
        const std::string to = fs::path(call.to).filename();
        const int inode = names_.at(from);
        names_[to] = inode;
        if (call.call == Op::Rename) names_.erase(from);
        pending_names_.push_back({call.call, from, to, inode});
        break;
      }
      case Op::Unlink: {
        const std::string name = fs::path(call.path).filename();
        names_.erase(name);
        pending_names_.push_back({Op::Unlink, name, {}, -1});
        break;
      }
      default:
        break;
    }
  }

  /// Every state the disk may be found in if the power went now: the directory changes not yet
  /// synced kept or lost in any combination, file bytes not yet synced kept or lost.
  [[nodiscard]] std::vector<std::map<std::string, std::string>> power_loss_states() const {
    std::vector<std::map<std::string, std::string>> states;
    const std::size_t subsets = std::size_t{1} << pending_names_.size();
    for (std::size_t kept = 0; kept < subsets; ++kept) {
      std::map<std::string, int> names = synced_names_;
      for (std::size_t i = 0; i < pending_names_.size(); ++i) {
        if ((kept & (std::size_t{1} << i)) == 0) continue;
        const NameChange& change = pending_names_[i];
        switch (change.op) {
          case Op::Open:
            names[change.name] = change.inode;
            break;
          case Op::Rename:
          case Op::Link:
            // A change whose source never reached the disk cannot reach it either.
            if (names.count(change.name) == 0) break;
            names[change.to] = change.inode;
            if (change.op == Op::Rename) names.erase(change.name);
            break;
          case Op::Unlink:
            names.erase(change.name);
            break;
          default:
            break;
        }
      }
      for (const bool unsynced_bytes_kept : {false, true}) {
        std::map<std::string, std::string> state;
        for (const auto& [name, inode] : names) {
          state[name] = unsynced_bytes_kept ? inodes_[inode].written : inodes_[inode].synced;
        }
        states.push_back(std::move(state));
      }
    }
    return states;
  }

 private:
  struct Inode {
    std::string written;
    std::string synced;
  };
  struct NameChange {
    Op op;
    std::string name;
    std::string to;
    int inode;
  };
  int add_inode(const std::string& bytes) {
    inodes_.push_back(Inode{bytes, bytes});
    return static_cast<int>(inodes_.size()) - 1;
  }

  std::vector<Inode> inodes_;
  std::map<std::string, int> names_;
  std::map<std::string, int> synced_names_;
  std::vector<NameChange> pending_names_;
  std::map<int, int> open_fds_;
  std::set<int> directory_fds_;
};

// Replays each write call by call; after every call, in every state a power loss may leave,
// the save file is the old version or the new one.
TEST(FaultTest, PowerLossAtAnyPointLeavesOldOrNewFile) {
  const FixedClock clock;
  int states_checked = 0;
  for (const Before& before : kBefores) {
    SCOPED_TRACE(before.name);
    TempDir dir;
    std::map<std::string, std::string> start;
    if (before.bytes) {
      write_file(dir.save_path(), *before.bytes);
      start["savedata.ini"] = *before.bytes;
    }
    FaultFileSystem files;
    SaveStorage storage(dir.path(), clock, files);
    (void)storage.open().total();
    files.reset();
    ASSERT_EQ(add_reps(storage, 5), WriteResult::Ok);
    const auto after = file_bytes(dir.save_path());
    ASSERT_TRUE(after);

    DiskModel disk(start);
    const auto check = [&](const std::string& when) {
      for (const auto& state : disk.power_loss_states()) {
        ++states_checked;
        const auto found = state.find("savedata.ini");
        const std::optional<std::string> file =
            found == state.end() ? std::nullopt : std::optional(found->second);
        EXPECT_TRUE(file == before.bytes || file == after)
            << when << ": " << file.value_or("(absent)");
        // A damaged file that has been replaced must still be there under its second name.
        if (before.bytes && file == after && !check_save_text(*before.bytes).empty()) {
          const bool kept = std::any_of(state.begin(), state.end(), [&](const auto& file_entry) {
            return file_entry.first.starts_with("savedata.ini.bad-") &&
                   file_entry.second == *before.bytes;
          });
          EXPECT_TRUE(kept) << when << ": the damaged file's bytes are lost";
        }
      }
    };
    check("before the first call");
    for (const JournalEntry& call : files.journal()) {
      disk.apply(call);
      check(std::string("after ") + kit::name_of(call.call) + " " + call.path);
    }
  }
  RecordProperty("power_loss_states", states_checked);
}

/// Fills the disk with one file until no byte more fits.
void fill(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const std::string block(4096, 'x');
  std::size_t size = block.size();
  while (size > 0) {
    const ssize_t done = ::write(fd, block.data(), size);
    if (done <= 0) size /= 2;
  }
  ::close(fd);
}

struct DiskRow {
  const char* name;
  // Makes the disk refuse writes; false when this machine cannot.
  bool (*spoil)(SmallDisk& disk);
  // Makes it take writes again.
  bool (*mend)(SmallDisk& disk);
};

// The data folder deleted while the app runs: the next save makes it again and saves there, the
// user is told once, in one log line and one message box, and every day from then on is kept.
TEST(FaultTest, ADeletedDataFolderIsMadeAgainAndSaidOnce) {
  TempDir dir;
  const fs::path folder = dir.path() / "Dravelle";
  fs::create_directory(folder);
  Simulator sim(folder, SystemKind::Other, 3);
  AppWalker walker(sim, 3);
  ASSERT_TRUE(walker.training_day());
  (void)sim.recorder().take_events();
  fs::remove_all(folder);
  ASSERT_TRUE(walker.training_day() && walker.training_day());
  const auto events = events_json(sim.recorder().take_events());
  const auto logs = events_with(events, "log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs.front().dump().find("made the folder again"), std::string::npos)
      << logs.front().dump();
  EXPECT_EQ(events_with(events, "message_box").size(), 1u);
  const std::string saved = read_file(folder / "savedata.ini");
  EXPECT_NE(saved.find("Day=2\n"), std::string::npos) << saved;
  EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
}

// Without a data folder the app runs on, saves nowhere (never into the folder it was started
// from), and says so once: one log line and one message box for two training days.
TEST(FaultTest, NoDataFolderSavesNowhereAndSaysSoOnce) {
  TempDir dir;
  write_file(dir.path() / "plain", "not a folder\n");
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  Simulator sim(dir.path() / "plain" / "data", SystemKind::Other, 3);
  AppWalker walker(sim, 3);
  const bool walked = walker.training_day() && walker.training_day();
  fs::current_path(before);
  ASSERT_TRUE(walked);
  EXPECT_EQ(walker.screen(), "start_control");
  const auto events = events_json(sim.recorder().take_events());
  EXPECT_EQ(events_with(events, "log").size(), 1u);
  EXPECT_EQ(events_with(events, "message_box").size(), 1u);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"plain"}) << "nothing saved in the working folder";
}

TEST(FaultTest, FullOrReadOnlyDiskKeepsOldFileAndAppRunsOn) {
  const DiskRow rows[] = {
      {"full disk",
       [](SmallDisk& disk) {
         fill(disk.path() / "filler");
         return true;
       },
       [](SmallDisk& disk) { return fs::remove(disk.path() / "filler"); }},
      {"read-only directory", [](SmallDisk& disk) { return disk.remount(MS_RDONLY); },
       [](SmallDisk& disk) { return disk.remount(0); }},
  };
  for (const DiskRow& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    SmallDisk disk(dir.path() / "disk", "256k");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.error();
    Simulator sim(disk.path(), SystemKind::Other, 3);
    AppWalker walker(sim, 3);
    ASSERT_TRUE(walker.training_day());
    const auto good = file_bytes(disk.path() / "savedata.ini");
    ASSERT_TRUE(good);
    ASSERT_TRUE(row.spoil(disk));
    (void)sim.recorder().take_events();

    // A whole day goes through: every screen comes and goes, nothing is saved.
    ASSERT_TRUE(walker.training_day());
    EXPECT_EQ(file_bytes(disk.path() / "savedata.ini"), good);
    EXPECT_FALSE(has_temp_file(disk.path()));
    EXPECT_FALSE(events_with(events_json(sim.recorder().take_events()), "log").empty())
        << "the lost writes are logged";
    // A relaunch reads the old file.
    sim.relaunch();
    EXPECT_EQ(walker.screen(), "start_control");

    ASSERT_TRUE(row.mend(disk));
    ASSERT_TRUE(walker.training_day());
    const auto mended = file_bytes(disk.path() / "savedata.ini");
    ASSERT_TRUE(mended);
    EXPECT_EQ(check_save_text(*mended), "");
    EXPECT_EQ(sections_of(*mended)["save1"]["Day"],
              std::to_string(std::stoi(sections_of(*good)["save1"]["Day"]) + 1));
  }
}

}  // namespace
}  // namespace dravelle::test
