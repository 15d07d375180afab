/*
 * Checks how a program path is split and which directory GetProgramDir settles on. The split is
 * tested on fixed texts, the location on the real path of this test program. VESPERA belongs to
 * the whole process, so each location test sets or clears it first and leaves it unset.
 */
#include "common/host/program_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

// The build directory as the host names it (symbolic links resolved).
std::string BinaryDir() { return std::filesystem::canonical(VESPERA_BINARY_DIR).string(); }

// Changes ASCII letters only, as the code under test does, so other bytes in the build path stay
// the same on both sides.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

TEST(SplitProgramPathTest, DirectoryNameAndExtension) {
  const struct {
    const char* Path;
    const char* Dir;
    const char* Name;
    const char* Ext;
  } cases[] = {
      {"C:\\BBS\\VESPERA.EXE", "C:\\BBS\\", "VESPERA", ".EXE"},
      {"C:VESPERA.EXE", "C:", "VESPERA", ".EXE"},
      {"/usr/local/bin/vespera", "/USR/LOCAL/BIN/", "vespera", ""},
      {"/opt/bbs.d/vescfg", "/OPT/BBS.D/", "vescfg", ""},
      {"/opt/bbs/LONGPROGRAMNAME.EXTRA", "/OPT/BBS/", "LONGPROG", ".EXT"},
      {"vespera", "", "vespera", ""},
      {"", "", "", ""},
  };
  // The dot is sought after the last separator, so bbs.d gives no extension; .EXTRA is cut to
  // .EXT, its dot counted.
  for (const auto& c : cases) {
    const ProgramLocation location = SplitProgramPath(c.Path);
    EXPECT_EQ(location.ProgramPath, c.Path);
    EXPECT_EQ(location.ProgramDir, c.Dir) << c.Path;
    EXPECT_EQ(location.ProgramName, c.Name) << c.Path;
    EXPECT_EQ(location.ProgramExt, c.Ext) << c.Path;
  }
}

TEST(SplitProgramPathTest, LongDirectoriesAreNotCut) {
  const std::string dir = "/srv/" + std::string(300, 'b') + "/";
  EXPECT_EQ(SplitProgramPath(dir + "vespera").ProgramDir, Upper(dir));
}

TEST(GetProgramDirTest, DirectoryOfTheRunningProgram) {
  unsetenv("VESPERA");
  // Test programs are built in the top of the build directory.
  EXPECT_EQ(GetProgramDir(), Upper(BinaryDir()) + "/");
  const ProgramLocation location = LocateProgram();
  // The name is cut to common_p, while ProgramPath keeps all of it.
  EXPECT_EQ(location.ProgramName, std::string("common_program_dir_test").substr(0, 8));
  EXPECT_EQ(location.ProgramPath,
            BinaryDir() + "/common_program_dir_test");
}

TEST(GetProgramDirTest, VesperaVariableNamesTheDirectoryWhenNotEmpty) {
  // An added separator is a backslash even after slashes; an ending slash or colon is kept, so d:
  // becomes just D:.
  const struct {
    const char* Value;
    const char* Dir;
  } cases[] = {
      {"/srv/bbs/vespera", "/SRV/BBS/VESPERA\\"},
      {"/srv/bbs/vespera/", "/SRV/BBS/VESPERA/"},
      {"c:\\bbs", "C:\\BBS\\"},
      {"c:\\bbs\\", "C:\\BBS\\"},
      {"d:", "D:"},
  };
  for (const auto& c : cases) {
    setenv("VESPERA", c.Value, 1);
    EXPECT_EQ(GetProgramDir(), c.Dir) << c.Value;
  }
  setenv("VESPERA", "", 1);
  EXPECT_EQ(GetProgramDir(), Upper(BinaryDir()) + "/");
  unsetenv("VESPERA");
}

}  // namespace
