/*
 * Runs the file tests, size, time and whole-file reads against real files in a temporary tree
 * mapped as drive C, with Q as a drive that is absent. Files are made through host paths and asked
 * for through DOS paths, often in another letter case, so each check covers the path lookup as
 * well as the query itself.
 */
#include "common/host/file_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/drive_mapping.h"
#include "tests/support/file_bytes.h"
#include "tests/support/in_directory.h"
#include "tests/support/raised_by.h"
#include "tests/support/temp_tree.h"

namespace fs = std::filesystem;

namespace {

// The order of the members matters: Root is copied from Temp and DriveC maps Root, so Temp must be
// built first. Destruction runs in reverse, so the mappings end before the tree does.
class FileAccessTest : public ::testing::Test {
 protected:
  TempTree Temp{"vespera-file-access"};
  fs::path Root = Temp.Root;
  DriveMapping DriveC{'C', Root};
  AbsentDrive DriveQ{'Q'};
  InDirectory Back;
};

TEST_F(FileAccessTest, ExistenceOfFilesAndDirectories) {
  WriteFileBytes(Root / "Bbs" / "Vespera.ctl", "x");
  fs::create_directories(Root / "Bbs" / "Txt");
  // Asking about a FIFO does not open it, so the test cannot hang waiting for a writer.
  ASSERT_EQ(mkfifo((Root / "Bbs" / "Modem.ra").c_str(), 0644), 0);
  const struct {
    const char* Path;
    bool File;
    bool Directory;
  } cases[] = {
      {"C:\\BBS\\VESPERA.CTL", true, false},
      {"C:/bbs/vespera.ctl", true, false},
      {"C:\\BBS\\VESPERA.CTL\\", false, false},  // a trailing separator names a directory
      {"C:\\BBS", false, true},
      {"C:\\BBS\\", false, true},
      {"C:\\BBS\\TXT\\", false, true},
      {"C:\\", false, true},
      {"C:", false, true},
      {"C:\\BBS\\MISSING.CTL", false, false},
      {"C:\\MISSING\\", false, false},
      {"C:\\MISSING\\VESPERA.CTL", false, false},
      {"Q:\\", false, false},
      {"Q:\\BBS\\VESPERA.CTL", false, false},
      {"", false, false},
      // A device or a FIFO is there, though no normal file: it is not
      // taken for a missing file (its open refuses it).
      {"/dev/null", true, false},
      {"C:\\BBS\\MODEM.RA", true, false},
      {"/", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileExists(c.Path), c.File) << c.Path;
    EXPECT_EQ(DirectoryExists(c.Path), c.Directory) << c.Path;
  }
}

TEST_F(FileAccessTest, DirectoryTestLeavesTheCurrentDirectory) {
  fs::create_directories(Root / "Bbs");
  fs::current_path(Root / "Bbs");
  // Taken after the change to Bbs, so the last check compares with that directory and "." and ".."
  // are looked up from there.
  const fs::path before = fs::current_path();
  EXPECT_TRUE(DirectoryExists("C:\\"));
  EXPECT_FALSE(DirectoryExists("C:\\NOWHERE"));
  EXPECT_TRUE(DirectoryExists("."));
  EXPECT_TRUE(DirectoryExists(".."));
  EXPECT_EQ(fs::current_path(), before);
}

TEST_F(FileAccessTest, SizesAndLastWriteTimes) {
  // An empty file must answer 0, which keeps it apart from the -1 of a missing one.
  WriteFileBytes(Root / "Empty.his", "");
  WriteFileBytes(Root / "Five.his", "12345");
  fs::create_directories(Root / "Dir");
  const struct {
    const char* Path;
    std::int32_t Size;
  } cases[] = {
      {"C:\\EMPTY.HIS", 0}, {"C:\\FIVE.HIS", 5}, {"C:\\MISSING.HIS", -1},
      {"C:\\DIR", -1},      {"Q:\\FIVE.HIS", -1}, {"", -1},
      {"C:\\FIVE.HIS\\", -1},
      {"C:\\FIVE.HIS\\", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileSizeOf(c.Path), c.Size) << c.Path;
  }
  // The first stamp is the access time, the second the last write. They differ, so an answer taken
  // from the wrong one fails.
  const timespec stamps[2] = {{1000000000, 0}, {1234567890, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (Root / "Five.his").c_str(), stamps, 0), 0);
  EXPECT_EQ(FileLastWriteTime("C:\\FIVE.HIS"), std::optional<std::int64_t>(1234567890));
  EXPECT_EQ(FileLastWriteTime("C:\\MISSING.HIS"), std::nullopt);
  EXPECT_EQ(FileLastWriteTime("Q:\\FIVE.HIS"), std::nullopt);
}

TEST_F(FileAccessTest, WholeFileReadKeepsEveryByte) {
  std::string bytes;
  // Every byte value goes in, among them 0, which would cut a C string short, and 26, the DOS
  // end-of-text mark. With the two lines after them the file has 268 bytes.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  bytes += "line\r\nnext\r\n";
  WriteFileBytes(Root / "Faxin.log", bytes);
  EXPECT_EQ(ReadWholeFile("C:\\FAXIN.LOG"), bytes);
  EXPECT_EQ(ReadWholeFile("C:\\FAXOUT.LOG"), std::nullopt);
  EXPECT_EQ(ReadWholeFile("Q:\\FAXIN.LOG"), std::nullopt);
}

TEST_F(FileAccessTest, LongHostPathsWork) {
  fs::path dir = Root;
  std::string dos = "C:";
  // Each round adds a backslash and 35 characters, so the DOS path ends at 2 + 8 * 36 = 290
  // characters, past the 255 a DOS string with a length byte can hold.
  for (int i = 0; i < 8; ++i) {
    const std::string part = "Bulletin_Directory_" + std::to_string(i) + "_Of_Some_Length";
    dir /= part;
    dos += "\\" + part;
  }
  fs::create_directories(dir);
  ASSERT_GT(dos.size(), 255u);
  EXPECT_TRUE(DirectoryExists(dos));
  EXPECT_TRUE(DirectoryExists(dos + "\\"));
  WriteFileBytes(dir / "CALLERS.AVT", "avatar");
  EXPECT_TRUE(FileExists(dos + "\\callers.avt"));
  EXPECT_EQ(FileSizeOf(dos + "\\CALLERS.AVT"), 6);
  EXPECT_EQ(ReadWholeFile(dos + "\\CALLERS.AVT"), "avatar");
}

}  // namespace
