// One app per data folder: the claim a launch makes on its folder, with real locks and sockets
// between claims made as separate launches would make them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "frontends/desktop/services/single_instance.hpp"
#include "tests/support/harness.hpp"

namespace dravelle::desktop {
namespace {

using Claim = SingleInstance::Claim;

// Both launches are objects in one process, so the lock must conflict between two holders there; a
// per-process fcntl record lock would let both in.
TEST(SingleInstance, ALaterLaunchOnTheSameFolderFindsTheFirstAndRaisesIt) {
  test::TempDir dir;
  SingleInstance first(dir.path());
  ASSERT_EQ(first.claim(), Claim::First);
  EXPECT_FALSE(first.raise_requested());
  {
    // This claim is gone before `first` looks, so the request must outlast the launch that made
    // it. Its end must not free the holder's lock either, or `third` below would come out as
    // First.
    SingleInstance second(dir.path());
    EXPECT_EQ(second.claim(), Claim::AlreadyRunning);
    EXPECT_TRUE(second.ask_to_raise());
  }
  EXPECT_TRUE(first.raise_requested());
  EXPECT_FALSE(first.raise_requested()) << "one request raises once";
  // The same folder by another spelling of its path is the same folder.
  SingleInstance third(dir.path() / "." / "");
  EXPECT_EQ(third.claim(), Claim::AlreadyRunning);
}

TEST(SingleInstance, OtherFoldersRunSideBySideAndAQuitFreesTheFolder) {
  test::TempDir one;
  test::TempDir two;
  {
    SingleInstance a(one.path());
    SingleInstance b(two.path());
    EXPECT_EQ(a.claim(), Claim::First);
    EXPECT_EQ(b.claim(), Claim::First);
    SingleInstance c(two.path());
    // ASSERT, because the request on the next line needs a running holder to reach.
    ASSERT_EQ(c.claim(), Claim::AlreadyRunning);
    EXPECT_TRUE(c.ask_to_raise());
    EXPECT_FALSE(a.raise_requested()) << "a launch on another folder raises nothing here";
    EXPECT_TRUE(b.raise_requested());
  }
  // No call releases the lock: leaving the block destroyed `a`, and that alone must free the
  // folder.
  SingleInstance again(one.path());
  EXPECT_EQ(again.claim(), Claim::First);
}

// A folder deleted and made again under a running copy takes its lock file with it; a later
// launch still finds the copy, which still listens, and raises it instead of running beside it.
TEST(SingleInstance, AFolderMadeAgainStillHasItsFirstCopy) {
  test::TempDir dir;
  const std::filesystem::path folder = dir.path() / "data";
  std::filesystem::create_directory(folder);
  SingleInstance first(folder);
  ASSERT_EQ(first.claim(), Claim::First);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  {
    SingleInstance second(folder);
    EXPECT_EQ(second.claim(), Claim::AlreadyRunning);
    EXPECT_TRUE(second.ask_to_raise());
  }
  EXPECT_TRUE(first.raise_requested());
}

TEST(SingleInstance, ALockNameTakenBySomethingElseIsLeftAloneAndRefused) {
  struct Row {
    const char* name;
    // Makes the obstacle at `lock`. An ASSERT inside leaves just the lambda, not the test.
    void (*make)(const std::filesystem::path& lock, const std::filesystem::path& outside);
  };
  const Row rows[] = {
      {"a directory",
       [](const std::filesystem::path& lock, const std::filesystem::path&) {
         std::filesystem::create_directory(lock);
       }},
      {"a FIFO", [](const std::filesystem::path& lock,
                    const std::filesystem::path&) { ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0); }},
      {"a symbolic link out of the folder",
       [](const std::filesystem::path& lock, const std::filesystem::path& outside) {
         std::filesystem::create_symlink(outside, lock);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir dir;
    test::TempDir elsewhere;
    // Not created here, so the link dangles and an open that follows it with O_CREAT would make
    // this file.
    const std::filesystem::path outside = elsewhere.path() / "not ours";
    // Must come before the claim and use the lock's real name, or the claim would find a free
    // folder and be First.
    row.make(dir.path() / "instance.lock", outside);
    SingleInstance claim(dir.path());
    EXPECT_EQ(claim.claim(), Claim::NotAFile);
    EXPECT_FALSE(std::filesystem::exists(outside)) << "nothing is made where a link points";
  }
}

}  // namespace
}  // namespace dravelle::desktop
