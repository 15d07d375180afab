#include "common/host/control_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "common/host/program_dir.h"

namespace {

// The build directory as the host names it (symbolic links resolved).
std::string BinaryDir() { return std::filesystem::canonical(VESPERA_BINARY_DIR).string(); }

// Test programs are built in the top of the build tree, as the programs are.
TEST(ControlDirectoryTest, AProgramOfTheBuildTreeUsesItsOwnDirectory) {
  unsetenv("VESPERA");
  EXPECT_TRUE(RunsFromBuildTree());
  EXPECT_EQ(DefaultControlDirectory(), BinaryDir() + "/");
  EXPECT_EQ(ControlDirectory(), DefaultControlDirectory());
}

// VESPERA's directory is GetProgramDir's (whose spelling rule
// program_dir_test.cpp shows), of any length, and the control file is in
// it whole.
TEST(ControlDirectoryTest, VesperaWinsWhenNotEmptyAndIsNeverCut) {
  const std::string deep = "/srv/" + std::string(150, 'a') + "/" + std::string(150, 'b');
  const struct {
    std::string Value;
    std::string ControlFile;
  } cases[] = {
      {"/srv/bbs/vespera", "/SRV/BBS/VESPERA\\VESPERA.CTL"},
      {"d:", "D:VESPERA.CTL"},
      {deep, "/SRV/" + std::string(150, 'A') + "/" + std::string(150, 'B') + "\\VESPERA.CTL"},
  };
  for (const auto& c : cases) {
    setenv("VESPERA", c.Value.c_str(), 1);
    EXPECT_EQ(ControlDirectory(), GetProgramDir()) << c.Value;
    EXPECT_EQ(ControlFileIn(ControlDirectory()), c.ControlFile) << c.Value;
    EXPECT_EQ(ControlFileIn(ControlDirectoryFor(c.Value)), c.ControlFile) << c.Value;
    // Where the programs look without it does not change.
    EXPECT_EQ(DefaultControlDirectory(), BinaryDir() + "/") << c.Value;
  }
  setenv("VESPERA", "", 1);
  EXPECT_EQ(ControlFileIn(ControlDirectory()), BinaryDir() + "/VESPERA.CTL");
  unsetenv("VESPERA");
}

// The value handed in is the one that counts, whatever the environment has.
TEST(ControlDirectoryTest, ForAValueGivenTheEnvironmentIsNotRead) {
  setenv("VESPERA", "/srv/elsewhere", 1);
  EXPECT_EQ(ControlDirectoryFor("/srv/bbs"), "/SRV/BBS\\");
  EXPECT_EQ(ControlDirectoryFor(""), BinaryDir() + "/");
  unsetenv("VESPERA");
}

// The directory the build was configured with, spelt as configured.
TEST(ControlDirectoryTest, TheConfiguredDirectoryIsTheSysconfdirOfTheBuild) {
  EXPECT_EQ(ConfiguredControlDirectory(), std::string(VESPERA_CONFIGURED_CONTROL_DIR) + "/");
  EXPECT_TRUE(ConfiguredControlDirectory().ends_with("/vespera/"))
      << ConfiguredControlDirectory();
  EXPECT_EQ(ConfiguredControlDirectory().front(), '/');
}

}  // namespace
