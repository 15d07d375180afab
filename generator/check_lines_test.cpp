/*
 * Checks the exact text of the report lines, from the label column to the states of paths. The
 * fixture puts a small directory tree behind drive C: and leaves D: unmapped, so the states come
 * from real files while the expected host paths are built from the tree's root. Each line is
 * written into a string stream and compared whole, blanks and line ends included.
 */
#include "generator/check_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/drive_mapping.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

TEST(WriteCheckLine, TheLabelIsFilledToItsColumn) {
  std::ostringstream out;
  WriteCheckLine(out, "RA", "not set");
  WriteCheckLine(out, "Control file", "x");
  // This label has 14 characters, two more than the column, so its " : " moves right instead of
  // the label being cut.
  WriteCheckLine(out, "A label longer", "y");
  // Code page 437 as UTF-8, and no control byte.
  WriteCheckLine(out, "Line 3", std::string("J\x94rg \x1B[2J", 9));
  EXPECT_EQ(out.str(),
            "RA           : not set\n"
            "Control file : x\n"
            "A label longer : y\n"
            "Line 3       : J\xC3\xB6rg \xE2\x86\x90[2J\n");
}

// Tree has to stay declared before C: members are built in the order of their declaration, and C
// takes Tree.Root. They are destroyed in reverse, so the mapping goes before the directory it
// points to.
class CheckPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Tree.Root / "RA" / "SYS");
    WriteFileBytes(Tree.Root / "RA" / "config.ra", "x");
  }
  TempTree Tree{"vespera_check_lines"};
  DriveMapping C{'C', Tree.Root};
  AbsentDrive D{'D'};
};

TEST_F(CheckPaths, APathWithItsHostPathAndState) {
  const std::string root = Tree.Root.string();
  EXPECT_EQ(CheckPathText("C:\\RA\\", DirectoryState("C:\\RA\\")),
            "C:\\RA\\ -> " + root + "/RA (exists)");
  EXPECT_EQ(CheckPathText("C:\\RA\\TXT\\", DirectoryState("C:\\RA\\TXT\\")),
            "C:\\RA\\TXT\\ -> " + root + "/RA/TXT (missing)");
  // The path asks for CONFIG.RA but the file was made as config.ra: the lookup ignores case, and
  // the host path shows the name as it is on the disk.
  EXPECT_EQ(CheckPathText("C:\\RA\\CONFIG.RA", ReadFileState("C:\\RA\\CONFIG.RA")),
            "C:\\RA\\CONFIG.RA -> " + root + "/RA/config.ra (exists)");
  EXPECT_EQ(CheckPathText("D:\\RA", "exists"),
            "D:\\RA -> Drive D: is not mapped (set VESPERA_DRIVE_D)");
  EXPECT_EQ(CheckPathText("", "exists"), "none named");
}

TEST_F(CheckPaths, StatesOfFilesReadAndWritten) {
  const struct {
    std::string State;
    std::string Expected;
  } cases[] = {
      {ReadFileState("C:\\RA\\CONFIG.RA"), "exists"},
      {ReadFileState("C:\\RA\\MODEM.RA"), "missing"},
      {ReadFileState("C:\\RA\\MODEM.RA", "missing, a run creates it"),
       "missing, a run creates it"},
      {ReadFileState("D:\\RA\\MODEM.RA"), "missing"},
      {WrittenFileState("C:\\RA\\CONFIG.RA"), "exists"},
      {WrittenFileState("C:\\RA\\VESPERA.ASC"), "missing, a run creates it"},
      // A directory in a file's place is no file.
      {ReadFileState("C:\\RA\\SYS"), "missing"},
  };
  // The states were worked out while the table was being filled, so CONFIG.RA counts as readable
  // here; its permissions are taken away afterwards.
  for (const auto& c : cases) EXPECT_EQ(c.State, c.Expected);
  // There but not to be read by a user without privileges.
  fs::permissions(Tree.Root / "RA" / "config.ra", fs::perms::none);
  // EXPECT_EXIT runs the block in a child process, so the change of user does not reach the tests
  // that follow. The child reports the comparison by its exit code, 0 for the expected text and 1
  // for another.
  EXPECT_EXIT(
      {
        BecomeNobody();
        _exit(ReadFileState("C:\\RA\\CONFIG.RA") == "cannot be read: Permission denied" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(CheckPaths, AnUnmappedDriveWithALowerCaseVariableGetsANote) {
  std::ostringstream plain;
  WriteCheckPath(plain, "RA", "D:\\RA", "exists");
  EXPECT_EQ(plain.str(), "RA           : D:\\RA -> Drive D: is not mapped (set VESPERA_DRIVE_D)\n");

  // Set only after the first line was checked, since that one has to come out without a note.
  const ScopedVariable lower("VESPERA_DRIVE_d", Tree.Root.string());
  std::ostringstream noted;
  // The small d in the path is kept as given, while the drive is named as D. The suffix belongs to
  // the path's line and is not repeated on the note.
  WriteCheckPath(noted, "RA", "d:\\RA", "exists", ", suffix");
  EXPECT_EQ(noted.str(),
            "RA           : d:\\RA -> Drive D: is not mapped (set VESPERA_DRIVE_D), suffix\n"
            "Note         : VESPERA_DRIVE_d is set, but drive letters are upper case: set "
            "VESPERA_DRIVE_D\n");
  std::ostringstream mapped;
  WriteCheckPath(mapped, "RA", "C:\\RA", "exists");
  EXPECT_EQ(mapped.str(), "RA           : C:\\RA -> " + Tree.Root.string() + "/RA (exists)\n");
}

}  // namespace
