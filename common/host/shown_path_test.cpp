/*
 * Checks the shown paths and drive notes against a real directory tree and real environment
 * variables. The fixture maps Q to a fresh tree and leaves R unmapped; the tests then change
 * variables or the current directory and compare exact texts. Both belong to the whole process, so
 * what a test changes has to be put back before the next one runs.
 */
#include "common/host/shown_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ShownPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    // The canonical form holds no symbolic links, as getcwd's answer holds none; otherwise the
    // expected strings could differ from the shown ones. The random number keeps the trees of
    // separate runs apart.
    Root = fs::canonical(fs::temp_directory_path()) /
           ("vespera_shown_path_" + std::to_string(random()));
    fs::create_directories(Root / "c" / "RA" / "sys");
    Before = fs::current_path();
    setenv("VESPERA_DRIVE_Q", (Root / "c").c_str(), 1);
    unsetenv("VESPERA_DRIVE_R");
  }
  void TearDown() override {
    // Leaves the tree before it is removed, so that the process does not stay in a deleted
    // directory.
    fs::current_path(Before);
    unsetenv("VESPERA_DRIVE_Q");
    fs::remove_all(Root);
  }
  fs::path Root;
  fs::path Before;
};

TEST_F(ShownPathTest, AMappedDriveShowsTheHostPathFound) {
  const std::string c = (Root / "c").string();
  const struct {
    const char* Dos;
    std::string Host;
  } cases[] = {
      // Found whatever the letter case; the rest as given once a part is missing.
      {"Q:\\RA", c + "/RA"},
      {"q:\\ra\\SYS\\", c + "/RA/sys"},
      {"Q:\\RA\\SYS\\LASTCALL.BBS", c + "/RA/sys/LASTCALL.BBS"},
      {"Q:\\BBS\\RA", c + "/BBS/RA"},
      {"Q:", c},
  };
  // In Q:\RA\SYS\LASTCALL.BBS the directories take their spelling on the disk, RA/sys, while the
  // missing file keeps the one given.
  for (const auto& entry : cases) {
    const ShownPath shown = ShowDosPath(entry.Dos);
    EXPECT_EQ(shown.HostPath, entry.Host) << entry.Dos;
    EXPECT_EQ(shown.UnmappedDrive, '\0') << entry.Dos;
  }
}

TEST_F(ShownPathTest, AnUnmappedDriveNamesItsVariable) {
  for (const char* dos : {"R:\\RA", "r:\\ra\\", "R:"}) {
    const ShownPath shown = ShowDosPath(dos);
    EXPECT_EQ(shown.HostPath, "") << dos;
    EXPECT_EQ(shown.UnmappedDrive, 'R') << dos;
    EXPECT_EQ(UnmappedDriveText(shown.UnmappedDrive),
              "Drive R: is not mapped (set VESPERA_DRIVE_R)");
  }
  // An empty variable maps nothing either.
  setenv("VESPERA_DRIVE_R", "", 1);
  EXPECT_EQ(ShowDosPath("R:\\RA").UnmappedDrive, 'R');
  unsetenv("VESPERA_DRIVE_R");
}

// A drive variable spelt with its letter in lower case maps nothing: the
// note says so, for that drive alone and only while the right one is not
// set.
TEST_F(ShownPathTest, ADriveVariableInLowerCaseGetsANote) {
  const std::string note =
      "VESPERA_DRIVE_r is set, but drive letters are upper case: set VESPERA_DRIVE_R";
  EXPECT_EQ(LowerCaseDriveNote('R'), "");
  setenv("VESPERA_DRIVE_r", (Root / "c").c_str(), 1);
  setenv("VESPERA_DRIVE_q", (Root / "c").c_str(), 1);
  EXPECT_EQ(LowerCaseDriveNote('R'), note);
  EXPECT_EQ(LowerCaseDriveNote('Q'), "") << "VESPERA_DRIVE_Q maps the drive";
  EXPECT_EQ(LowerCaseDriveNote('r'), "");
  // Q has both spellings set and adds no note; the exact list also needs a starting environment
  // without other lower-case drive variables that would earn one.
  EXPECT_EQ(LowerCaseDriveNotes(), std::vector<std::string>{note});
  setenv("VESPERA_DRIVE_R", (Root / "c").c_str(), 1);
  EXPECT_EQ(LowerCaseDriveNotes(), std::vector<std::string>{});
  // TearDown clears only Q, so the test takes away its own variables.
  unsetenv("VESPERA_DRIVE_R");
  unsetenv("VESPERA_DRIVE_r");
  unsetenv("VESPERA_DRIVE_q");
}

TEST_F(ShownPathTest, RelativePathsAreShownFromTheCurrentDirectory) {
  fs::current_path(Root / "c");
  const std::string c = (Root / "c").string();
  const struct {
    const char* Dos;
    std::string Host;
  } cases[] = {
      {"ra\\SYS", c + "/RA/sys"},
      {"MISSING\\X", c + "/MISSING/X"},
      {".", c},
      {"/abs/Path", "/abs/Path"},
      {"\\abs\\Path", "/abs/Path"},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(ShowDosPath(entry.Dos).HostPath, entry.Host) << entry.Dos;
  }
  // An empty path stays empty, unlike ".", which gives the current directory.
  EXPECT_EQ(ShowDosPath("").HostPath, "");
  EXPECT_EQ(AbsoluteHostPath("x/y"), c + "/x/y");
  EXPECT_EQ(AbsoluteHostPath("./x"), c + "/x");
  EXPECT_EQ(AbsoluteHostPath("/x"), "/x");
  EXPECT_EQ(AbsoluteHostPath(""), "");
  // At the root the join must not double the slash: "/" and "x" give "/x".
  fs::current_path("/");
  EXPECT_EQ(AbsoluteHostPath("x"), "/x");
}

}  // namespace
