// The desktop's data folder: where the XDG variables put it, made with its parents, and why
// there is none when it cannot be.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "frontends/desktop/services/data_folder.hpp"
#include "tests/support/harness.hpp"

namespace dravelle::desktop {
namespace {

// Sets or unsets one variable for the test's lifetime.
class Variable {
 public:
  // The old value is copied into a string before anything changes, because the pointer from getenv
  // may not survive a setenv on the same name. old_ stays empty when the variable was not set at
  // all.
  Variable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // A variable that was unset is unset again rather than set to "", since the two are different
  // states to code that reads it.
  ~Variable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would put the old value back a second time from its own destructor, perhaps over a
  // newer one.
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the test passes string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataFolder, FollowsTheXdgVariablesAndMakesTheFolders) {
  test::TempDir dir;
  const std::string root = dir.path().string();
  // The unnamed stream closes at the end of this statement, so the file is on disk before any row
  // tries to make a folder beneath it.
  std::ofstream(dir.path() / "file") << "not a folder";
  struct Row {
    const char* name;
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> home;
    std::optional<std::string> folder;  // nothing: no folder
    std::string error;
  };
  // When creation fails, the message names the first folder that could not be made,
  // "/file/Dravelle", and not the whole path asked for.
  const Row rows[] = {
      {"XDG_DATA_HOME", root + "/xdg", root + "/home", root + "/xdg/Dravelle/Dravelle/", ""},
      {"XDG_DATA_HOME ending in a slash", root + "/xdg/", std::nullopt,
       root + "/xdg/Dravelle/Dravelle/", ""},
      {"HOME without XDG_DATA_HOME", std::nullopt, root + "/home",
       root + "/home/.local/share/Dravelle/Dravelle/", ""},
      {"neither", std::nullopt, std::nullopt, std::nullopt,
       "neither XDG_DATA_HOME nor HOME environment is set"},
      {"a file in the way", root + "/file", std::nullopt, std::nullopt,
       "Couldn't create directory '" + root + "/file/Dravelle': 'Not a directory'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both variables are put back at the end of each pass, so no row sees what the row before it
    // set.
    const Variable xdg("XDG_DATA_HOME", row.xdg_data_home);
    const Variable home("HOME", row.home);
    std::string error;
    const auto folder = data_folder("Dravelle", "Dravelle", error);
    if (row.folder) {
      ASSERT_TRUE(folder) << error;
      EXPECT_EQ(folder->string(), *row.folder);
      EXPECT_TRUE(std::filesystem::is_directory(*folder));
    } else {
      EXPECT_FALSE(folder);
      EXPECT_EQ(error, row.error);
    }
  }
}

}  // namespace
}  // namespace dravelle::desktop
