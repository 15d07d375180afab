#include "common/host/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/drive_mapping.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/raised_by.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

class AtomicFileTest : public ::testing::Test {
 protected:
  // Declaration order matters: Root and DriveC are initialised from the members above them, and
  // destruction runs in reverse, so DriveC goes before the tree it maps.
  TempTree Temp{"vespera-atomic"};
  fs::path Root = Temp.Root;
  DriveMapping DriveC{'C', Root};
  AbsentDrive DriveQ{'Q'};
};

TEST_F(AtomicFileTest, NewFileHoldsExactlyTheBytes) {
  // All 256 byte values, among them zero, CR, LF and Ctrl-Z, so a line-end translation or a stop
  // at an end marker would show. The counter is an int because an eight-bit one could never reach
  // 256.
  const std::string every = [] {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
  }();
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"EMPTY.CTL", ""},
      {"LINES.CTL", "; comment\r\nMultiLine Yes\r\n"},
      {"EVERY.CTL", every},
      {"LARGE.CTL", std::string(300000, 'x')},
  };
  for (const auto& c : cases) {
    ReplaceFileAtomically(std::string("C:\\") + c.Name, c.Bytes);
    EXPECT_EQ(ReadFileBytes(Root / c.Name), c.Bytes) << c.Name;
  }
  // Nothing but the four files is left behind.
  EXPECT_EQ(EntryNames(Root), (Names{"EMPTY.CTL", "EVERY.CTL", "LARGE.CTL", "LINES.CTL"}));
}

TEST_F(AtomicFileTest, ReplacesTheExistingFileUnderItsOwnLetterCase) {
  // The old content is longer than the new, 5000 bytes against 5, so a tail left from it would
  // show.
  WriteFileBytes(Root / "Bbs" / "vespera.ctl", std::string(5000, 'o'));
  fs::permissions(Root / "Bbs" / "vespera.ctl", fs::perms(0640));
  ReplaceFileAtomically("C:\\BBS\\VESPERA.CTL", "new\r\n");
  // One name proves that the capitals in the path found the existing entry and no second file was
  // made beside it.
  EXPECT_EQ(EntryNames(Root / "Bbs"), Names{"vespera.ctl"});
  EXPECT_EQ(ReadFileBytes(Root / "Bbs" / "vespera.ctl"), "new\r\n");
  EXPECT_EQ(fs::status(Root / "Bbs" / "vespera.ctl").permissions(), fs::perms(0640));
}

TEST_F(AtomicFileTest, ALinkStaysALinkAndItsFileGetsTheContent) {
  WriteFileBytes(Root / "Real" / "VESPERA.CTL", "old");
  fs::create_directories(Root / "Home");
  fs::create_symlink(Root / "Real" / "VESPERA.CTL", Root / "Home" / "VESPERA.CTL");
  ReplaceFileAtomically("C:\\HOME\\VESPERA.CTL", "new");
  // The new file has to take the place of the link's target in Real; a rename onto the name in
  // Home would turn the link into a plain file.
  EXPECT_TRUE(fs::is_symlink(Root / "Home" / "VESPERA.CTL"));
  EXPECT_EQ(ReadFileBytes(Root / "Real" / "VESPERA.CTL"), "new");
  EXPECT_EQ(EntryNames(Root / "Real"), Names{"VESPERA.CTL"});
  EXPECT_EQ(EntryNames(Root / "Home"), Names{"VESPERA.CTL"});
}

// A link that another user may have planted (theirs, or in a directory
// anyone may change) is never followed: the save is refused and the file it
// points to stays as it is.
TEST_F(AtomicFileTest, AnUntrustedLinkIsRefusedAndItsTargetKept) {
  if (geteuid() != 0) GTEST_SKIP() << "links of other owners can only be made by root";
  WriteFileBytes(Root / "Secret" / "profile", "private");
  for (const bool theirs : {true, false}) {
    SCOPED_TRACE(theirs ? "another user's link" : "a link in a directory open to all");
    const fs::path home = Root / (theirs ? "Theirs" : "Open");
    fs::create_directories(home);
    // Each pass gives one ground for refusal: another owner's link in a 0755 directory, or the
    // test user's own link in a 0777 one.
    fs::permissions(home, fs::perms(theirs ? 0755 : 0777));
    fs::create_symlink(Root / "Secret" / "profile", home / "VESPERA.CTL");
    if (theirs) {
      // lchown changes the link itself, where chown would follow it and give away the target.
      ASSERT_EQ(lchown((home / "VESPERA.CTL").c_str(), 65534, 65534), 0);
    }
    const std::string dosPath = theirs ? "C:\\THEIRS\\VESPERA.CTL" : "C:\\OPEN\\VESPERA.CTL";
    EXPECT_EQ(RaisedBy([&] { ReplaceFileAtomically(dosPath, "new"); }), 5);
    EXPECT_TRUE(fs::is_symlink(home / "VESPERA.CTL"));
    EXPECT_EQ(EntryNames(home), Names{"VESPERA.CTL"});
  }
  EXPECT_EQ(ReadFileBytes(Root / "Secret" / "profile"), "private");
  EXPECT_EQ(EntryNames(Root / "Secret"), Names{"profile"});
}

// A control file that root saved, in a directory the sysop's own user may
// write: that user's save replaces it, the new file the user's with the old
// mode. In a directory the user may not write, the refusal names the
// directory with its owner and mode, and the file stays.
TEST_F(AtomicFileTest, AnotherUsersFileIsReplacedWhereTheDirectoryMayBeWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "the directories are given to another user (lchown)";
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "the user's directory" : "root's directory");
    const fs::path home = Root / (writable ? "Mine" : "Roots");
    fs::create_directories(home);
    fs::permissions(home, fs::perms(0755));
    if (writable) {
      ASSERT_EQ(lchown(home.c_str(), 65534, 65534), 0);
    }
    WriteFileBytes(home / "VESPERA.CTL", "root's");
    fs::permissions(home / "VESPERA.CTL", fs::perms(0640));
    const std::string dosPath = writable ? "C:\\MINE\\VESPERA.CTL" : "C:\\ROOTS\\VESPERA.CTL";
    const std::string refusal = home.string() +
                                " Permission denied: directory of root:root, mode 755, not "
                                "writable by nobody";
    EXPECT_EXIT(
        {
          BecomeNobody();
          try {
            ReplaceFileAtomically(dosPath, "nobody's");
          } catch (const RunError& error) {
            _exit(!writable && error.Code == 5 && error.HostPath + " " + error.SystemText == refusal
                      ? 0
                      : 2);
          }
          _exit(writable ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    struct stat info {};
    ASSERT_EQ(stat((home / "VESPERA.CTL").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, writable ? 65534u : 0u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFileBytes(home / "VESPERA.CTL"), writable ? "nobody's" : "root's");
    EXPECT_EQ(EntryNames(home), Names{"VESPERA.CTL"});
  }
}

TEST_F(AtomicFileTest, AFileOfAnotherOwnerKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only a privileged user may give a file away";
  WriteFileBytes(Root / "VESPERA.CTL", "old");
  ASSERT_EQ(chown((Root / "VESPERA.CTL").c_str(), 65534, 65534), 0);
  ReplaceFileAtomically("C:\\VESPERA.CTL", "new");
  struct stat info {};
  ASSERT_EQ(stat((Root / "VESPERA.CTL").c_str(), &info), 0);
  // The name now leads to a new file created by root, so the old owner is found here only if the
  // save carried it over.
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(ReadFileBytes(Root / "VESPERA.CTL"), "new");
}

TEST_F(AtomicFileTest, PathsThatNameNoFileRaiseAndLeaveEverythingAsItWas) {
  WriteFileBytes(Root / "Bbs" / "KEEP.TXT", "keep");
  fs::create_directories(Root / "Bbs" / "VESPERA.CTL");  // a directory where the file should be
  const struct {
    const char* Path;
    int Code;
  } cases[] = {
      {"C:\\BBS\\VESPERA.CTL", 5},            // the rename may not replace a directory
      {"C:\\BBS\\", 5},                       // a directory form
      {"C:\\BBS\\KEEP.TXT\\", 2},             // a file in directory form
      {"C:\\MISSING\\VESPERA.CTL", 3},        // no such directory
      {"C:\\BBS\\KEEP.TXT\\VESPERA.CTL", 3},  // a file on the way
      {"Q:\\VESPERA.CTL", 3},                 // an absent drive
      {"", 2},
  };
  // The cases share one tree that is checked after the loop, so a change made by any of them fails
  // the test.
  for (const auto& c : cases) {
    EXPECT_EQ(RaisedBy([&] { ReplaceFileAtomically(c.Path, "new"); }), c.Code) << c.Path;
  }
  EXPECT_EQ(EntryNames(Root / "Bbs"), (Names{"KEEP.TXT", "VESPERA.CTL"}));
  EXPECT_TRUE(fs::is_directory(Root / "Bbs" / "VESPERA.CTL"));
  EXPECT_TRUE(fs::is_empty(Root / "Bbs" / "VESPERA.CTL"));
  EXPECT_EQ(ReadFileBytes(Root / "Bbs" / "KEEP.TXT"), "keep");
  EXPECT_EQ(EntryNames(Root), Names{"Bbs"});
}

// Only a regular file is replaced: a FIFO or a device at the name (here a
// link to one) is neither written to nor replaced.
TEST_F(AtomicFileTest, APipeOrADeviceIsRefusedAndStays) {
  ASSERT_EQ(mkfifo((Root / "VESPERA.CTL").c_str(), 0666), 0);
  fs::create_symlink("/dev/null", Root / "OTHER.CTL");
  for (const char* path : {"C:\\VESPERA.CTL", "C:\\OTHER.CTL"}) {
    EXPECT_EQ(RaisedBy([&] { ReplaceFileAtomically(path, "new"); }), 5) << path;
  }
  EXPECT_TRUE(fs::is_fifo(Root / "VESPERA.CTL"));
  EXPECT_TRUE(fs::is_symlink(Root / "OTHER.CTL"));
  EXPECT_EQ(EntryNames(Root), (Names{"OTHER.CTL", "VESPERA.CTL"}));
}

TEST_F(AtomicFileTest, AFullDiskLeavesTheOldFileWhole) {
  const std::string old = "; the old control file\r\nMultiLine Yes\r\n";
  WriteFileBytes(Root / "VESPERA.CTL", old);
  int code = 0;
  {
    // 5000 bytes against a limit of 1000 make the write fail partway, as a full disk would. The
    // block ends the limit's lifetime before the checks below.
    FileSizeLimit limit(1000);
    code = RaisedBy([] { ReplaceFileAtomically("C:\\VESPERA.CTL", std::string(5000, 'n')); });
  }
  EXPECT_EQ(code, 101);
  EXPECT_EQ(ReadFileBytes(Root / "VESPERA.CTL"), old);
  EXPECT_EQ(EntryNames(Root), Names{"VESPERA.CTL"});
}

TEST_F(AtomicFileTest, ADirectoryThatMayNotBeWrittenLeavesTheOldFileWhole) {
  WriteFileBytes(Root / "VESPERA.CTL", "old");
  fs::permissions(Root / "VESPERA.CTL", fs::perms(0666));  // the file itself is writable
  int code = 0;
  // Permission bits do not stop root, so under root the save runs through ExitCodeAsNobody, whose
  // result brings the error number back.
  if (geteuid() == 0) {
    code = ExitCodeAsNobody(
        [] { return RaisedBy([] { ReplaceFileAtomically("C:\\VESPERA.CTL", "new"); }); });
    if (code == PrivilegesKept) GTEST_SKIP() << "privileges could not be dropped";
  } else {
    fs::permissions(Root, fs::perms(0555));
    code = RaisedBy([] { ReplaceFileAtomically("C:\\VESPERA.CTL", "new"); });
    // Write permission returns before the checks, as the entries of the tree could not be deleted
    // without it.
    fs::permissions(Root, fs::perms(0755));
  }
  EXPECT_EQ(code, 5);
  EXPECT_EQ(ReadFileBytes(Root / "VESPERA.CTL"), "old");
  EXPECT_EQ(EntryNames(Root), Names{"VESPERA.CTL"});
}

// A read-only control file is refused as an open for writing refuses it,
// although the directory would let the rename replace it.
TEST_F(AtomicFileTest, AFileThatMayNotBeWrittenIsRefusedAndKept) {
  // With the directory open to everyone, the refusal can only come from the file's own 0444 bits.
  fs::permissions(Root, fs::perms(0777));
  WriteFileBytes(Root / "VESPERA.CTL", "old");
  fs::permissions(Root / "VESPERA.CTL", fs::perms(0444));
  const auto replace = [] {
    return RaisedBy([] { ReplaceFileAtomically("C:\\VESPERA.CTL", "new"); });
  };
  const int code = geteuid() == 0 ? ExitCodeAsNobody(replace) : replace();
  // PrivilegesKept means the save was not tried as another user, so there is no error number to
  // judge.
  if (code == PrivilegesKept) GTEST_SKIP() << "privileges could not be dropped";
  EXPECT_EQ(code, 5);
  EXPECT_EQ(ReadFileBytes(Root / "VESPERA.CTL"), "old");
  EXPECT_EQ(EntryNames(Root), Names{"VESPERA.CTL"});
}

}  // namespace
