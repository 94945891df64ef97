// Where the window module is looked for, on a real directory tree: the
// installed module directory, else beside the program (the build tree).
#include "platform/display/module_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary tree with an empty bin and lib/quorvan, removed with all its
// contents afterwards.
class ModuleDirTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char name[] = "/tmp/quorvan-module-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "lib" / "quorvan");
  }
  void TearDown() override { fs::remove_all(root_); }
  // The temporary stream is closed at the end of the statement, so the file is on disk before
  // ModulePath looks for it.
  void Touch(const fs::path& file) { std::ofstream(root_ / file) << "x"; }
  std::string Bin() const { return (root_ / "bin").string() + "/"; }
  std::string At(const std::string& file) const { return (root_ / file).string(); }

  fs::path root_;
};

TEST_F(ModuleDirTest, InstalledDirectoryFirstThenBesideTheProgram) {
  struct Case {
    const char* what;
    bool installed, beside;
    const char* want;
  };
  const Case cases[] = {
      {"installed tree", true, false, "lib/quorvan/m.so"},
      {"build tree", false, true, "bin/m.so"},
      {"both: the installed one", true, true, "lib/quorvan/m.so"},
      {"neither: where it was looked for", false, false, "lib/quorvan/m.so"},
  };
  for (const Case& c : cases) {
    // Clears what the previous case created; removing a file that is not there is no error.
    fs::remove(root_ / "lib/quorvan/m.so");
    fs::remove(root_ / "bin/m.so");
    if (c.installed) Touch("lib/quorvan/m.so");
    if (c.beside) Touch("bin/m.so");
    EXPECT_EQ(ModulePath(Bin(), "../lib/quorvan", "m.so"), At(c.want)) << c.what;
  }
}

// Each leading ".." takes one directory off the program's path, so two of them turn
// /nowhere/a/b/bin/ into /nowhere/a. At the root there is nothing to take off and the ".." stays
// in the result. A missing final slash makes no difference, and an empty program directory gives
// an empty path.
TEST(ModulePath, JoinsTheRelativeDirectory) {
  struct Case {
    const char* dir;
    const char* relative;
    const char* want;
  };
  // None of these exist, so each answer is the installed path.
  const Case cases[] = {
      {"/nowhere/usr/bin/", "../lib/x86_64-linux-gnu/quorvan",
       "/nowhere/usr/lib/x86_64-linux-gnu/quorvan/m.so"},
      {"/nowhere/usr/bin", "../lib/quorvan/", "/nowhere/usr/lib/quorvan/m.so"},
      {"/nowhere/a/b/bin/", "../../lib/quorvan", "/nowhere/a/lib/quorvan/m.so"},
      {"/nowhere/bin/", ".", "/nowhere/bin/m.so"},
      {"/nowhere/bin/", "", "/nowhere/bin/m.so"},
      {"/nowhere/bin/", "modules", "/nowhere/bin/modules/m.so"},
      {"/", "../lib/quorvan", "/../lib/quorvan/m.so"},
      {"", "../lib/quorvan", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ModulePath(c.dir, c.relative, "m.so"), c.want) << c.dir << " + " << c.relative;
  }
}

// The directory holds the running file itself, whatever its name.
TEST(ModulePath, ProgramDirectoryIsThisTestsOwn) {
  const std::string dir = ProgramDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  bool found = false;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file() && fs::equivalent(entry.path(), "/proc/self/exe")) found = true;
  }
  EXPECT_TRUE(found) << dir;
}

}  // namespace
