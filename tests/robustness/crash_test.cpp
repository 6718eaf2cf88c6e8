// The app's save path killed at random moments: after every SIGKILL the save file is either the
// version before the write that was under way or the version that write announced, byte for
// byte, and it reads as a whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "robustness_support.hpp"
#include "tests/support/harness.hpp"

namespace dravelle::test {
namespace {

namespace fs = std::filesystem;

/// One run of the writer: started, left alone for a while, then killed.
struct KilledRun {
  /// Every version the writer announced before putting it in place, in order.
  std::vector<std::string> announced;
};

/// Splits the writer's output into its "<size>\n<bytes>" announcements; a last one cut short
/// was never put in place.
std::vector<std::string> announcements(const std::string& output) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t line_end = output.find('\n', at);
    if (line_end == std::string::npos) break;
    const std::size_t size = std::stoul(output.substr(at, line_end - at));
    if (output.size() - (line_end + 1) < size) break;
    out.push_back(output.substr(line_end + 1, size));
    at = line_end + 1 + size;
  }
  return out;
}

KilledRun run_and_kill(const std::filesystem::path& dir, unsigned seed,
                       std::chrono::microseconds lifetime) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe");
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    const std::string seed_text = std::to_string(seed);
    ::execl(DRAVELLE_CRASH_WRITER, DRAVELLE_CRASH_WRITER, "--data", dir.c_str(), "--seed",
            seed_text.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  // Read while the child runs, so that a full pipe never holds it up.
  std::string output;
  std::thread reader([&] {
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      output.append(buffer, static_cast<std::size_t>(got));
    }
  });
  std::this_thread::sleep_for(lifetime);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  reader.join();
  ::close(pipe_fds[0]);
  if (!WIFSIGNALED(status)) {
    ADD_FAILURE() << "the writer ended by itself, status " << status;
  }
  return KilledRun{announcements(output)};
}

TEST(CrashTest, KilledWriterLeavesOldOrNewFileThatReadsWhole) {
  const auto kills = env_number("DRAVELLE_CRASH_KILLS", 500);
  const auto seed = static_cast<unsigned>(env_number("DRAVELLE_CRASH_SEED", 7));
  std::mt19937 random(seed);
  // Long enough for the writer to start and write a few times, short enough that kills land
  // all over its writes.
  std::uniform_int_distribution<int> lifetime_us(0, 25'000);

  // A tmpfs where one can be mounted keeps the run short; a kill tests what the process left
  // behind, which the page cache holds whatever the disk.
  TempDir root;
  SmallDisk disk(root.path() / "disk", "64m");
  const fs::path dir = disk.mounted() ? disk.path() : root.path();
  const auto path = dir / "savedata.ini";
  std::optional<std::string> on_disk;  // what the last check found
  int found_new = 0;
  int found_old = 0;
  int temp_left = 0;
  std::size_t writes = 0;
  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const KilledRun run = run_and_kill(dir, seed + static_cast<unsigned>(kill),
                                       std::chrono::microseconds(lifetime_us(random)));
    writes += run.announced.size();
    const std::optional<std::string> now = file_bytes(path);
    // The write under way when the kill came is the last one announced; the one before it was
    // completed, or the file is as the last check found it.
    const std::optional<std::string> newer =
        run.announced.empty() ? on_disk : std::optional(run.announced.back());
    const std::optional<std::string> older =
        run.announced.size() >= 2 ? std::optional(run.announced[run.announced.size() - 2])
                                  : on_disk;
    const bool is_new = now == newer;
    const bool is_old = now == older;
    ASSERT_TRUE(is_new || is_old) << "the file is neither the old nor the new version:\n"
                                  << now.value_or("(absent)");
    found_new += is_new && !is_old ? 1 : 0;
    found_old += is_old && !is_new ? 1 : 0;
    if (has_temp_file(dir)) ++temp_left;
    if (now) {
      ASSERT_EQ(check_save_text(*now), "");
      // Byte equality already says it; this says it per key, as a user would see it.
      if (older) {
        const Sections before = sections_of(*older);
        const Sections after = sections_of(*now);
        const Sections announced = newer ? sections_of(*newer) : before;
        for (const auto& [section, keys] : before) {
          for (const auto& [key, value] : keys) {
            const auto& held = after.at(section).at(key);
            EXPECT_TRUE(held == value || held == announced.at(section).at(key))
                << section << "/" << key;
          }
        }
      }
    }
    on_disk = now;
  }
  const auto day = on_disk ? sections_of(*on_disk)["save1"]["Day"] : std::string("0");
  std::cout << "kills survived: " << kills << "; writes announced: " << writes
            << "; found the new version: " << found_new << ", the old one: " << found_old
            << "; a temp file left: " << temp_left << "; days recorded: " << day << "\n";
  RecordProperty("kills", static_cast<int>(kills));
  RecordProperty("found_old", found_old);
  RecordProperty("found_new", found_new);
}

}  // namespace
}  // namespace dravelle::test
