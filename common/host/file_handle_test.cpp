#include "common/host/file_handle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/drive_mapping.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/held_lock.h"
#include "tests/support/raised_by.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

class FileHandleTest : public ::testing::Test {
 protected:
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
    WriteFileBytes(Root / "mailer.his", "ABCDEFGH");
    FileHandle file = OpenFile("C:\\MAILER.HIS", c.Mode);
    ASSERT_TRUE(file.IsOpen()) << c.Mode;
    EXPECT_EQ(file.OpenError(), 0);
    std::array<std::uint8_t, 4> bytes{};
    EXPECT_EQ(RaisedBy([&] { ReadRecordAt(file, 0, bytes); }), c.Reads ? 0 : 6) << c.Mode;
    const std::array<std::uint8_t, 2> put{'x', 'y'};
    EXPECT_EQ(RaisedBy([&] { WriteWholeRecordAt(file, 2, put); }), c.Writes ? 0 : 6) << c.Mode;
    file.Close();
    // Never truncated by the open; written in place.
    EXPECT_EQ(ReadFileBytes(Root / "mailer.his"), c.Writes ? "ABxyEFGH" : "ABCDEFGH") << c.Mode;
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
  FileHandle file = CreateNewFile("C:\\INBOUND.HIS");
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
  const std::array<std::uint8_t, 5> replaced{9, 9, 9, 9, 9};
  WriteWholeRecordAt(file, 0, replaced);
  SeekRecord(file, 0, 5);
  EXPECT_EQ(ReadRemaining(file), std::string("\x09\x09\x09\x09\x09\x01\x01\x01\x01\x01"
                                             "\x02\x02\x02\x02\x02"));
}

// Record numbers and offsets past 32 bits: a sparse file of 2^31 + 2
// records of 102 bytes, written at its start and at its end, reads back by
// record number, and the hole between tells where the data goes on.
TEST_F(FileHandleTest, RecordsPastTwoToTheThirtyFirstAndTheHolesBefore) {
  constexpr std::size_t Size = 102;
  const std::int64_t last = (std::int64_t{1} << 31) + 1;
  {
    const std::vector<std::uint8_t> first(Size, 'a');
    const std::vector<std::uint8_t> end(Size, 'z');
    FileHandle file = CreateNewFile("C:\\INBOUND.HIS");
    ASSERT_TRUE(file.IsOpen());
    WriteWholeRecordAt(file, 0, first);
    WriteWholeRecordAt(file, last * static_cast<std::int64_t>(Size), end);
  }
  FileHandle file = OpenFile("C:\\INBOUND.HIS", ReadDenyNone);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(RecordCount(file, Size), last + 1);
  std::vector<std::uint8_t> record(Size);
  ReadRecordAt(file, last, record);
  EXPECT_EQ(record, std::vector<std::uint8_t>(Size, 'z'));
  // A record inside the hole reads as zero bytes.
  ReadRecordAt(file, std::int64_t{1} << 30, record);
  EXPECT_EQ(record, std::vector<std::uint8_t>(Size, 0));

  // Where the data goes on, the position left as it was.
  SeekRecord(file, 1, Size);
  const std::int64_t tail = last * static_cast<std::int64_t>(Size);
  const std::int64_t data = NextDataOffset(file, Size);
  // The file system tells holes apart, or takes the whole file as data.
  EXPECT_TRUE(data == Size || (data <= tail && data > tail - 4096)) << data;
  EXPECT_EQ(NextDataOffset(file, 0), 0);
  EXPECT_EQ(NextDataOffset(file, tail + 50), tail + 50);
  EXPECT_EQ(NextDataOffset(file, tail + static_cast<std::int64_t>(Size)),
            tail + static_cast<std::int64_t>(Size));
  ReadRecord(file, record);
  EXPECT_EQ(record, std::vector<std::uint8_t>(Size, 0)) << "record 1, where the file stood";
  EXPECT_EQ(RaisedBy([&] { SeekRecord(file, -1, Size); }), 100);
}

// The whole-file record lock: taken, or busy while another process holds
// one (it waits as long as it is told, not longer); looked at without
// taking it, the same answers.
TEST_F(FileHandleTest, TheWholeFileLockIsTakenOrBusyAndCanBeLookedAt) {
  WriteFileBytes(Root / "LASTCALL.FD", std::string(224, '\0'));
  {
    FileHandle file = OpenFile("C:\\LASTCALL.FD", Compatible);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(ProbeWholeFileLock(file).State, LockState::Taken);
    EXPECT_EQ(LockWholeFile(file, std::chrono::milliseconds(0)).State, LockState::Taken);
  }
  HeldRecordLock mailer(Root / "LASTCALL.FD");
  ASSERT_TRUE(mailer.Held);
  {
    FileHandle reader = OpenFile("C:\\LASTCALL.FD", ReadDenyNone);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(ProbeWholeFileLock(reader).State, LockState::Busy);
    FileHandle file = OpenFile("C:\\LASTCALL.FD", Compatible);
    ASSERT_TRUE(file.IsOpen());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(LockWholeFile(file, std::chrono::milliseconds(100)).State, LockState::Busy);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  }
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

TEST_F(FileHandleTest, CreateMakesOnlyANewFile) {
  // A file there under another case is neither emptied nor doubled.
  WriteFileBytes(Root / "lastcall.bbs", "old contents");
  FileHandle existing = CreateNewFile("C:\\LASTCALL.BBS");
  EXPECT_FALSE(existing.IsOpen());
  EXPECT_EQ(existing.OpenError(), 80);
  EXPECT_EQ(ReadFileBytes(Root / "lastcall.bbs"), "old contents");
  EXPECT_EQ(EntryNames(Root), std::vector<std::string>{"lastcall.bbs"});
  // A dangling link of our own leads to where the file is made; one that
  // another user could have planted is refused.
  fs::create_symlink(Root / "elsewhere.fd", Root / "LASTCALL.FD");
  EXPECT_TRUE(CreateNewFile("C:\\LASTCALL.FD").IsOpen());
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Root / "elsewhere.fd")));
  fs::create_symlink(Root / "planted.fd", Root / "LASTC2.FD");
  ASSERT_EQ(lchown((Root / "LASTC2.FD").c_str(), 65534, 65534), 0);
  EXPECT_EQ(RaisedBy([] { (void)CreateNewFile("C:\\LASTC2.FD"); }), 5);
  EXPECT_FALSE(fs::exists(fs::symlink_status(Root / "planted.fd")));
  // Nor is anything else of that name opened: a FIFO.
  ASSERT_EQ(mkfifo((Root / "INBOUND.HIS").c_str(), 0666), 0);
  EXPECT_EQ(CreateNewFile("C:\\INBOUND.HIS").OpenError(), 80);

  FileHandle made = CreateNewFile("C:\\OUTBOUND.HIS");
  ASSERT_TRUE(made.IsOpen());
  const std::array<std::uint8_t, 3> bytes{'n', 'e', 'w'};
  WriteRecord(made, bytes);
  made.Close();
  EXPECT_EQ(ReadFileBytes(Root / "OUTBOUND.HIS"), "new");
  EXPECT_EQ(CreateNewFile("C:\\NO\\LASTCALL.BBS").OpenError(), 3);
  EXPECT_EQ(CreateNewFile("Q:\\LASTCALL.BBS").OpenError(), 3);
}

TEST_F(FileHandleTest, WriteFailureIsADiskWriteErrorNamingTheFile) {
  WriteFileBytes(Root / "inb1.his", std::string(10, 'h'));
  FileHandle file = OpenFile("C:\\INB1.HIS", WriteDenyNone);
  ASSERT_TRUE(file.IsOpen());
  const FileSizeLimit full(12);
  ASSERT_TRUE(full.Lowered);
  const std::array<std::uint8_t, 3> bytes{1, 2, 3};
  try {
    SeekRecord(file, 10, 1);
    WriteRecord(file, bytes);
    WriteRecord(file, bytes);
    FAIL() << "the write past the limit did not fail";
  } catch (const RunError& error) {
    EXPECT_EQ(error.Code, 101);
    EXPECT_EQ(error.HostPath, (Root / "inb1.his").string());
    EXPECT_FALSE(error.SystemText.empty());
  }
}

TEST_F(FileHandleTest, WholeRecordWriteIsCutBackWhenTheDiskIsFull) {
  WriteFileBytes(Root / "inb1.his", std::string(10, 'h'));
  FileHandle file = OpenFile("C:\\INB1.HIS", Compatible);
  ASSERT_TRUE(file.IsOpen());
  const std::array<std::uint8_t, 5> record{1, 2, 3, 4, 5};
  {
    const FileSizeLimit full(12);
    ASSERT_TRUE(full.Lowered);
    EXPECT_EQ(RaisedBy([&] { WriteWholeRecordAt(file, 10, record); }), 101);
  }
  EXPECT_EQ(ReadFileBytes(Root / "inb1.his"), std::string(10, 'h'));
  WriteWholeRecordAt(file, 10, record);
  EXPECT_EQ(ReadFileBytes(Root / "inb1.his"), std::string(10, 'h') + "\x01\x02\x03\x04\x05");
}

// The record goes to the end as the file stands at the write, so that a
// program appending without a lock meanwhile keeps its record, and ours
// follows it.
TEST_F(FileHandleTest, AppendedRecordsFollowWhateverWasAppendedMeanwhile) {
  WriteFileBytes(Root / "inb1.his", "0123456789");
  FileHandle file = OpenFile("C:\\INB1.HIS", Compatible);
  ASSERT_TRUE(file.IsOpen());
  ASSERT_EQ(FileSize(file), 10);
  {
    FileHandle mailer = OpenFile("C:\\INB1.HIS", WriteDenyNone);
    const std::array<std::uint8_t, 5> theirs{'m', 'm', 'm', 'm', 'm'};
    WriteWholeRecordAt(mailer, 10, theirs);
  }
  const std::array<std::uint8_t, 5> ours{'o', 'o', 'o', 'o', 'o'};
  EXPECT_EQ(AppendWholeRecord(file, ours), 15);
  EXPECT_EQ(ReadFileBytes(Root / "inb1.his"), "0123456789mmmmmooooo");
  // Writes that follow are made where they are asked for again.
  const std::array<std::uint8_t, 2> head{'A', 'B'};
  WriteWholeRecordAt(file, 0, head);
  EXPECT_EQ(ReadFileBytes(Root / "inb1.his"), "AB23456789mmmmmooooo");
  {
    const FileSizeLimit full(22);
    ASSERT_TRUE(full.Lowered);
    EXPECT_EQ(RaisedBy([&] { AppendWholeRecord(file, ours); }), 101);
  }
  EXPECT_EQ(ReadFileBytes(Root / "inb1.his"), "AB23456789mmmmmooooo");
}

TEST_F(FileHandleTest, OnlyRegularFilesAndTrustedLinksAreOpened) {
  WriteFileBytes(Root / "real.his", "history");
  ASSERT_EQ(mkfifo((Root / "fifo.his").c_str(), 0666), 0);
  fs::create_symlink("/dev/null", Root / "device.his");
  fs::create_symlink(Root / "real.his", Root / "linked.his");
  // A FIFO neither blocks the open nor is opened; nor is a device.
  for (const char* name : {"C:\\FIFO.HIS", "C:\\DEVICE.HIS"}) {
    for (const ShareMode mode : {ReadDenyNone, WriteDenyNone, Compatible}) {
      try {
        (void)OpenFile(name, mode);
        ADD_FAILURE() << name << " opened";
      } catch (const RunError& error) {
        EXPECT_EQ(error.Code, 5) << name;
        EXPECT_EQ(error.SystemText, "not a regular file") << name;
        EXPECT_FALSE(error.HostPath.empty());
      }
    }
  }
  // A link of our own (or root's) in a directory only we may change.
  FileHandle linked = OpenFile("C:\\LINKED.HIS", ReadDenyNone);
  ASSERT_TRUE(linked.IsOpen());
  EXPECT_EQ(ReadRemaining(linked), "history");
  EXPECT_EQ(linked.HostPath(), (Root / "real.his").string());
  // The same link owned by another user is refused.
  ASSERT_EQ(lchown((Root / "linked.his").c_str(), 65534, 65534), 0);
  try {
    (void)OpenFile("C:\\LINKED.HIS", Compatible);
    ADD_FAILURE() << "a link of another user was followed";
  } catch (const RunError& error) {
    EXPECT_EQ(error.Code, 5);
    EXPECT_EQ(error.HostPath, (Root / "linked.his").string());
    EXPECT_EQ(error.SystemText, "symbolic link owned by another user");
  }
  EXPECT_EQ(ReadFileBytes(Root / "real.his"), "history");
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
