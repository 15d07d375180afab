#include "common/host/dos_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/support/drive_mapping.h"
#include "tests/support/file_bytes.h"
#include "tests/support/in_directory.h"
#include "tests/support/temp_tree.h"

namespace fs = std::filesystem;

namespace {

// A fresh directory tree mapped as drive C:, removed afterwards.
class DosPathTest : public ::testing::Test {
 protected:
  void Touch(const std::string& relative) { WriteFileBytes(fs::path(Root) / relative, "x"); }
  std::string Host(const std::string& relative) const { return Root + "/" + relative; }

  TempTree Temp{"vespera-dos-path"};
  std::string Root = Temp.Root.string();
  DriveMapping DriveC{'C', Root};
  AbsentDrive DriveQ{'Q'};
  InDirectory Back;
};

TEST_F(DosPathTest, MixedCaseTreeIsFoundThroughAnUpperCaseDosPath) {
  Touch("Ra/LastCall.bbs");
  const ResolvedPath resolved = ResolveDosPath("C:\\RA\\LASTCALL.BBS");
  EXPECT_EQ(resolved.HostPath, Host("Ra/LastCall.bbs"));
  EXPECT_FALSE(resolved.DriveAbsent);
  EXPECT_FALSE(resolved.DirectoryMissing);
  // The drive letter itself is not case-sensitive either.
  EXPECT_EQ(ResolveDosPath("c:\\ra\\lastcall.bbs").HostPath, Host("Ra/LastCall.bbs"));
}

TEST_F(DosPathTest, DriveWithoutMappingIsAbsent) {
  const ResolvedPath resolved = ResolveDosPath("Q:\\RA\\LASTCALL.BBS");
  EXPECT_TRUE(resolved.DriveAbsent);
  EXPECT_EQ(resolved.HostPath, "");
  setenv("VESPERA_DRIVE_Q", "", 1);
  EXPECT_TRUE(ResolveDosPath("Q:\\X").DriveAbsent);
  unsetenv("VESPERA_DRIVE_Q");
}

TEST_F(DosPathTest, SeparatorsEmptyComponentsAndDots) {
  Touch("Ra/Txt/Callers.asc");
  const std::string expected = Host("Ra/Txt/Callers.asc");
  const char* spellings[] = {
      "C:\\RA\\TXT\\CALLERS.ASC", "C:/RA/TXT/CALLERS.ASC",  "C:\\RA/TXT\\CALLERS.ASC",
      "C:\\\\RA\\\\TXT\\CALLERS.ASC", "C:RA\\TXT\\CALLERS.ASC", "C:\\RA\\.\\TXT\\CALLERS.ASC",
  };
  for (const char* dos : spellings) {
    EXPECT_EQ(fs::weakly_canonical(ResolveDosPath(dos).HostPath), fs::path(expected)) << dos;
  }
  // ".." keeps its host meaning: up one level from TXT.
  EXPECT_EQ(fs::weakly_canonical(ResolveDosPath("C:\\RA\\TXT\\..\\TXT\\CALLERS.ASC").HostPath),
            fs::path(expected));
}

TEST_F(DosPathTest, AbsoluteAndRelativeWithoutDrive) {
  Touch("Bbs/Vespera.Ctl");
  // An upper-cased host path is found again by the case-insensitive lookup.
  std::string upper = Root + "/BBS/VESPERA.CTL";
  EXPECT_EQ(ResolveDosPath(upper).HostPath, Host("Bbs/Vespera.Ctl"));
  fs::current_path(Root);
  EXPECT_EQ(ResolveDosPath("BBS\\VESPERA.CTL").HostPath, "Bbs/Vespera.Ctl");
  EXPECT_EQ(ResolveDosPath("BBS\\").HostPath, "Bbs");
}

TEST_F(DosPathTest, ByteEqualWinsElseFirstFoldedInByteOrder) {
  Touch("Dir/a");
  Touch("dir/b");
  Touch("DIR/c");
  EXPECT_EQ(ResolveDosPath("C:\\dir").HostPath, Host("dir"));
  EXPECT_EQ(ResolveDosPath("C:\\Dir").HostPath, Host("Dir"));
  // "DIR" < "Dir" < "dIr" < "dir" in byte order.
  EXPECT_EQ(ResolveDosPath("C:\\dIr").HostPath, Host("DIR"));
  fs::remove_all(Host("DIR"));
  EXPECT_EQ(ResolveDosPath("C:\\dIr").HostPath, Host("Dir"));
}

TEST_F(DosPathTest, OnlyTheLettersAToZFold) {
  // Bytes above 127 (code page 437 letters) and other characters are never folded.
  Touch("\x84" "b_1");
  EXPECT_EQ(ResolveDosPath("C:\\\x84" "B_1").HostPath, Host("\x84" "b_1"));
  EXPECT_EQ(ResolveDosPath("C:\\\x8E" "B_1").HostPath, Host("\x8E" "B_1"));
}

TEST_F(DosPathTest, MissingLastComponentKeepsItsText) {
  fs::create_directories(Host("Ra/txt"));
  const ResolvedPath resolved = ResolveDosPath("C:\\RA\\TXT\\VESPERA.ANS");
  EXPECT_EQ(resolved.HostPath, Host("Ra/txt/VESPERA.ANS"));
  EXPECT_FALSE(resolved.DirectoryMissing);
}

TEST_F(DosPathTest, MissingDirectoryOnTheWayIsReported) {
  fs::create_directories(Host("Ra"));
  Touch("Ra/Config.ra");
  const struct {
    const char* Dos;
    bool Missing;
  } cases[] = {
      {"C:\\RA\\NOPE\\FILE.TXT", true},
      {"C:\\NOPE\\", false},  // the directory itself is the last component
      {"C:\\RA\\CONFIG.RA\\X", true},  // a file where a directory should be
      {"C:\\RA\\CONFIG.RA", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveDosPath(c.Dos).DirectoryMissing, c.Missing) << c.Dos;
  }
  setenv("VESPERA_DRIVE_C", (Root + "/gone").c_str(), 1);
  EXPECT_TRUE(ResolveDosPath("C:\\FILE.TXT").DirectoryMissing);
}

TEST_F(DosPathTest, LongPathsAreNeverCut) {
  std::string dos = "C:";
  std::string relative;
  for (int i = 0; i < 12; ++i) {
    const std::string part = "Directory_Number_" + std::to_string(i) + "_WithALongName";
    relative += (relative.empty() ? "" : "/") + part;
    dos += "\\" + part;
  }
  Touch(relative + "/Bulletin.File.With.A.Long.Name");
  dos += "\\BULLETIN.FILE.WITH.A.LONG.NAME";
  ASSERT_GT(dos.size(), 300u);
  EXPECT_EQ(ResolveDosPath(dos).HostPath, Host(relative + "/Bulletin.File.With.A.Long.Name"));
}

TEST(EndsInSeparatorTest, BothSeparatorsCount) {
  EXPECT_TRUE(EndsInSeparator("C:\\RA\\"));
  EXPECT_TRUE(EndsInSeparator("/srv/ra/"));
  EXPECT_FALSE(EndsInSeparator("C:\\RA"));
  EXPECT_FALSE(EndsInSeparator("C:"));
  EXPECT_FALSE(EndsInSeparator(""));
}

TEST(ResolveDosPathTest, EmptyTextNamesNothing) {
  const ResolvedPath resolved = ResolveDosPath("");
  EXPECT_EQ(resolved.HostPath, "");
}

}  // namespace
