#include "common/host/file_handle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/drive_mapping.h"
#include "tests/support/file_bytes.h"
#include "tests/support/raised_by.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

class FileHandleTest : public ::testing::Test {
 protected:
  void SetUp() override { SetShareMode(Compatible); }
  void TearDown() override { SetShareMode(Compatible); }

  TempTree Temp{"vespera-file-handle"};
  fs::path Root = Temp.Root;
  DriveMapping DriveC{'C', Root};
  AbsentDrive DriveQ{'Q'};
};

TEST_F(FileHandleTest, ShareModeOpensGrantExactlyTheirAccess) {
  const struct {
    ShareMode Mode;
    bool Reads;
    bool Writes;
  } cases[] = {
      {ReadDenyNone, true, false},  {ReadDenyWrite, true, false}, {WriteDenyNone, false, true},
      {WriteDenyAll, false, true},  {Compatible, true, true},
  };
  for (const auto& c : cases) {
    for (const bool throughProcessMode : {false, true}) {
      WriteFileBytes(Root / "mailer.his", "ABCDEFGH");
      FileHandle file;
      if (throughProcessMode) {
        SetShareMode(c.Mode);
        file = OpenFile("C:\\MAILER.HIS");
        SetShareMode(Compatible);
      } else {
        file = OpenFile("C:\\MAILER.HIS", c.Mode);
      }
      ASSERT_TRUE(file.IsOpen()) << c.Mode;
      EXPECT_EQ(file.OpenError(), 0);
      std::array<std::uint8_t, 4> bytes{};
      EXPECT_EQ(RaisedBy([&] { ReadRecordAt(file, 0, bytes); }), c.Reads ? 0 : 6) << c.Mode;
      const std::array<std::uint8_t, 2> put{'x', 'y'};
      EXPECT_EQ(RaisedBy([&] { WriteRecordAt(file, 1, put); }), c.Writes ? 0 : 6) << c.Mode;
      file.Close();
      // Never truncated by the open; written in place.
      EXPECT_EQ(ReadFileBytes(Root / "mailer.his"), c.Writes ? "ABxyEFGH" : "ABCDEFGH") << c.Mode;
    }
  }
}

TEST_F(FileHandleTest, OpensOfExistingFilesNeverCreateAndNameTheirFailure) {
  fs::create_directories(Root / "Ra");
  const struct {
    const char* Path;
    int Error;
  } cases[] = {
      {"C:\\RA\\LASTCALL.BBS", 2},  // missing file
      {"C:\\RA\\NONE\\LASTCALL.BBS", 3},  // missing directory
      {"Q:\\LASTCALL.BBS", 3},  // drive without mapping
      {"C:\\RA", 5},  // a directory
      {"", 2},
  };
  for (const auto& c : cases) {
    for (const ShareMode mode : {ReadDenyNone, WriteDenyNone, WriteDenyAll, Compatible}) {
      const FileHandle file = OpenFile(c.Path, mode);
      EXPECT_FALSE(file.IsOpen()) << c.Path;
      EXPECT_EQ(file.OpenError(), c.Error) << c.Path << " " << mode;
      EXPECT_EQ(file.DosPath(), c.Path);
    }
  }
  EXPECT_FALSE(fs::exists(Root / "Ra" / "LASTCALL.BBS"));
  EXPECT_EQ(std::distance(fs::directory_iterator(Root / "Ra"), fs::directory_iterator()), 0);
}

TEST_F(FileHandleTest, RaiseOpenErrorAndOperationsOnAFileNotOpen) {
  FileHandle file = OpenFile("C:\\MISSING.FD", ReadDenyNone);
  EXPECT_EQ(RaisedBy([&] { RaiseOpenError(file); }), 2);
  std::array<std::uint8_t, 4> bytes{};
  EXPECT_EQ(RaisedBy([&] { ReadRecord(file, bytes); }), 103);
  EXPECT_EQ(RaisedBy([&] { WriteRecord(file, bytes); }), 103);
  EXPECT_EQ(RaisedBy([&] { SeekRecord(file, 0, 4); }), 103);
  EXPECT_EQ(RaisedBy([&] { FileSize(file); }), 103);
}

TEST_F(FileHandleTest, RecordsBySequenceAndByNumber) {
  FileHandle file = CreateFile("C:\\INBOUND.HIS");
  ASSERT_TRUE(file.IsOpen());
  for (std::uint8_t n = 0; n < 3; ++n) {
    std::array<std::uint8_t, 5> record{n, n, n, n, n};
    WriteRecord(file, record);
  }
  EXPECT_EQ(RecordCount(file, 5), 3);
  EXPECT_EQ(FileSize(file), 15);
  std::array<std::uint8_t, 5> record{};
  ReadRecordAt(file, 1, record);
  EXPECT_EQ(record, (std::array<std::uint8_t, 5>{1, 1, 1, 1, 1}));
  ReadRecord(file, record);  // continues with the next one
  EXPECT_EQ(record[0], 2);
  EXPECT_TRUE(AtEndOfFile(file));
  const std::array<std::uint8_t, 5> replaced{9, 9, 9, 9, 9};
  WriteRecordAt(file, 0, replaced);
  SeekRecord(file, 0, 5);
  EXPECT_FALSE(AtEndOfFile(file));
  EXPECT_EQ(ReadRemaining(file), std::string("\x09\x09\x09\x09\x09\x01\x01\x01\x01\x01"
                                             "\x02\x02\x02\x02\x02"));
}

TEST_F(FileHandleTest, ShortRecordReadRaisesOneHundred) {
  WriteFileBytes(Root / "lastcall.bbs", std::string(118 + 50, 'r'));
  FileHandle file = OpenFile("C:\\LASTCALL.BBS", ReadDenyNone);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(RecordCount(file, 118), 1);
  std::vector<std::uint8_t> record(118);
  EXPECT_EQ(RaisedBy([&] { ReadRecordAt(file, 0, record); }), 0);
  EXPECT_EQ(RaisedBy([&] { ReadRecord(file, record); }), 100);  // 50 bytes left
  EXPECT_EQ(RaisedBy([&] { ReadRecordAt(file, 5, record); }), 100);  // past the end
  const int line = __LINE__ + 2;
  try {
    ReadRecordAt(file, 1, record);
    FAIL() << "short read not reported";
  } catch (const RunError& error) {
    EXPECT_EQ(error.Location.Offset, line);  // the caller's position
  }
}

TEST_F(FileHandleTest, CreateReusesAFileUnderAnotherCase) {
  WriteFileBytes(Root / "lastcall.bbs", "old contents");
  FileHandle file = CreateFile("C:\\LASTCALL.BBS");
  ASSERT_TRUE(file.IsOpen());
  const std::array<std::uint8_t, 3> bytes{'n', 'e', 'w'};
  WriteRecord(file, bytes);
  file.Close();
  EXPECT_EQ(ReadFileBytes(Root / "lastcall.bbs"), "new");
  EXPECT_FALSE(fs::exists(Root / "LASTCALL.BBS"));
  EXPECT_EQ(CreateFile("C:\\NO\\LASTCALL.BBS").OpenError(), 3);
  EXPECT_EQ(CreateFile("Q:\\LASTCALL.BBS").OpenError(), 3);
}

TEST_F(FileHandleTest, WriteFailureIsADiskWriteError) {
  FileHandle file = OpenFile("/dev/full", WriteDenyNone);
  ASSERT_TRUE(file.IsOpen());
  const std::array<std::uint8_t, 3> bytes{1, 2, 3};
  EXPECT_EQ(RaisedBy([&] { WriteRecord(file, bytes); }), 101);
}

TEST_F(FileHandleTest, FileModesDecideForAnUnprivilegedProcess) {
  WriteFileBytes(Root / "Config.ra", "config");
  fs::permissions(Root / "Config.ra", fs::perms(0444));
  WriteFileBytes(Root / "Secret.fd", "secret");
  fs::permissions(Root / "Secret.fd", fs::perms(0600));
  // A read-only file opens for reading, but not in Compatible (read-write).
  EXPECT_EXIT(
      {
        BecomeNobody();
        const FileHandle reading = OpenFile("C:\\CONFIG.RA", ReadDenyNone);
        const FileHandle both = OpenFile("C:\\CONFIG.RA", Compatible);
        _exit(reading.IsOpen() && !both.IsOpen() ? both.OpenError() : 98);
      },
      ::testing::ExitedWithCode(5), "");
  EXPECT_EXIT(
      {
        BecomeNobody();
        _exit(OpenFile("C:\\SECRET.FD", ReadDenyNone).OpenError());
      },
      ::testing::ExitedWithCode(5), "");
}

}  // namespace
