#include "common/host/staged_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "tests/support/drive_mapping.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/long_path.h"
#include "tests/support/raised_by.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

// Bytes of every value, long enough to need several copy blocks.
std::string Noise(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& ch : bytes) ch = static_cast<char>(random() & 0xFF);
  return bytes;
}

class StagedFileTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(Txt); }

  TempTree Temp{"vespera-staged"};
  fs::path Root = Temp.Root;
  fs::path Txt = Root / "Ra" / "Txt";
  DriveMapping DriveC{'C', Root};
};

// A node that reads the bulletin while it is built sees the old content,
// one that has it open at the switch goes on reading the old content, and
// afterwards the new content is there whole under the old name.
TEST_F(StagedFileTest, ReadersSeeTheOldContentUntilTheCommit) {
  const std::string old = Noise(200000);
  WriteFileBytes(Txt / "inbound.asc", old);
  const int reader = open((Txt / "inbound.asc").c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);

  for (StagedStart start : {StagedStart::OldContent, StagedStart::Empty}) {
    const std::string before = ReadFileBytes(Txt / "inbound.asc");
    StagedFile staged = StageFile("C:\\RA\\TXT\\INBOUND.ASC", start);
    StageBytes(staged, "section one\r\n");
    StageBytes(staged, std::string(300000, 'x'));
    EXPECT_TRUE(ReadFileBytes(Txt / "inbound.asc") == before);
    CommitStagedFile(staged);
    const std::string expected =
        (start == StagedStart::OldContent ? before : std::string()) + "section one\r\n" +
        std::string(300000, 'x');
    EXPECT_TRUE(ReadFileBytes(Txt / "inbound.asc") == expected);
    EXPECT_EQ(EntryNames(Txt), std::vector<std::string>{"inbound.asc"});
  }

  std::string seen(old.size() + 1, '\0');
  EXPECT_EQ(pread(reader, seen.data(), seen.size(), 0), static_cast<ssize_t>(old.size()));
  seen.resize(old.size());
  EXPECT_TRUE(seen == old);
  close(reader);
}

// Going out of scope uncommitted (a failure while the content was built)
// keeps the file as it was, a missing file missing, and leaves nothing
// behind in the directory.
TEST_F(StagedFileTest, AnUncommittedContentChangesNothing) {
  WriteFileBytes(Txt / "CALLERS.ANS", "old callers\r\n");
  for (StagedStart start : {StagedStart::OldContent, StagedStart::Empty}) {
    for (const char* name : {"C:\\RA\\TXT\\CALLERS.ANS", "C:\\RA\\TXT\\NEW.ANS"}) {
      const int code = RaisedBy([&] {
        StagedFile staged = StageFile(name, start);
        StageBytes(staged, "half a section");
        throw RunError(100);
      });
      EXPECT_EQ(code, 100);
      EXPECT_EQ(ReadFileBytes(Txt / "CALLERS.ANS"), "old callers\r\n");
      EXPECT_EQ(EntryNames(Txt), std::vector<std::string>{"CALLERS.ANS"}) << name;
    }
  }
  // A holder moved from gives its pending content to the new one only.
  {
    StagedFile first = StageFile("C:\\RA\\TXT\\CALLERS.ANS", StagedStart::Empty);
    StageBytes(first, "moved");
    StagedFile second = std::move(first);
    StagedFile third;
    third = std::move(second);
    CommitStagedFile(third);
  }
  EXPECT_EQ(ReadFileBytes(Txt / "CALLERS.ANS"), "moved");
  EXPECT_EQ(EntryNames(Txt), std::vector<std::string>{"CALLERS.ANS"});
}

// The file keeps its permission bits; an existing file under another
// letter case is the one replaced; a symbolic link stays a link and the
// file it points to gets the content.
TEST_F(StagedFileTest, ReplacedFileKeepsNameModeAndLink) {
  WriteFileBytes(Txt / "Faxin.avt", "old");
  fs::permissions(Txt / "Faxin.avt", fs::perms(0640));
  WriteFileBytes(Root / "Elsewhere" / "real.asc", "real old\r\n");
  fs::create_symlink(Root / "Elsewhere" / "real.asc", Txt / "OUTBOUND.ASC");

  StagedFile fax = StageFile("C:\\RA\\TXT\\FAXIN.AVT", StagedStart::Empty);
  StageBytes(fax, "new fax");
  CommitStagedFile(fax);
  EXPECT_EQ(ReadFileBytes(Txt / "Faxin.avt"), "new fax");
  EXPECT_EQ(fs::status(Txt / "Faxin.avt").permissions(), fs::perms(0640));

  StagedFile linked = StageFile("C:\\RA\\TXT\\OUTBOUND.ASC", StagedStart::OldContent);
  StageBytes(linked, "more\r\n");
  CommitStagedFile(linked);
  EXPECT_TRUE(fs::is_symlink(Txt / "OUTBOUND.ASC"));
  EXPECT_EQ(ReadFileBytes(Root / "Elsewhere" / "real.asc"), "real old\r\nmore\r\n");
  EXPECT_EQ(EntryNames(Root / "Elsewhere"), std::vector<std::string>{"real.asc"});
  EXPECT_EQ(EntryNames(Txt), (std::vector<std::string>{"Faxin.avt", "OUTBOUND.ASC"}));
}

// A file made new gets the bits of any new file: 0666 less the umask.
TEST_F(StagedFileTest, ANewFileGetsTheBitsTheUmaskLeaves) {
  const struct {
    mode_t Umask;
    fs::perms Bits;
  } cases[] = {{0, fs::perms(0666)}, {002, fs::perms(0664)}, {027, fs::perms(0640)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Umask);
    fs::remove(Txt / "CALLERS.ASC");
    const mode_t before = umask(c.Umask);
    StagedFile staged = StageFile("C:\\RA\\TXT\\CALLERS.ASC", StagedStart::Empty);
    StageBytes(staged, "new");
    CommitStagedFile(staged);
    umask(before);
    EXPECT_EQ(fs::status(Txt / "CALLERS.ASC").permissions(), c.Bits);
  }
}

// A rename that fails raises the error of a write and puts nothing in
// place: the name stands for a directory by the time of the commit.
TEST_F(StagedFileTest, ARenameThatFailsIsReported) {
  {
    StagedFile staged = StageFile("C:\\RA\\TXT\\CALLERS.ASC", StagedStart::Empty);
    StageBytes(staged, "new");
    fs::create_directories(Txt / "CALLERS.ASC" / "kept");
    EXPECT_EQ(RaisedBy([&] { CommitStagedFile(staged); }), 5);
  }
  // The temporary went with its holder.
  EXPECT_EQ(EntryNames(Txt), std::vector<std::string>{"CALLERS.ASC"});
  EXPECT_EQ(EntryNames(Txt / "CALLERS.ASC"), std::vector<std::string>{"kept"});
}

// The new file takes the old one's read, write and execute bits, never a
// set-id or sticky bit: those are not a bulletin's.
TEST_F(StagedFileTest, SetIdBitsAreNeverCarriedOver) {
  const struct {
    unsigned Old;
    unsigned New;
  } cases[] = {{04755, 0755}, {06775, 0775}, {01666, 0666}, {0640, 0640}};
  for (const auto& c : cases) {
    WriteFileBytes(Txt / "VESPERA.ASC", "old");
    ASSERT_EQ(chmod((Txt / "VESPERA.ASC").c_str(), static_cast<mode_t>(c.Old)), 0);
    StagedFile staged = StageFile("C:\\RA\\TXT\\VESPERA.ASC", StagedStart::Empty);
    StageBytes(staged, "new");
    CommitStagedFile(staged);
    struct stat info {};
    ASSERT_EQ(stat((Txt / "VESPERA.ASC").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.New) << std::oct << c.Old;
  }
}

// A link that another user could have planted is refused: its target is
// neither read nor replaced.
TEST_F(StagedFileTest, AnUntrustedLinkIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "links of other owners can only be made by root";
  WriteFileBytes(Root / "Elsewhere" / "profile", "private\n");
  fs::create_symlink(Root / "Elsewhere" / "profile", Txt / "VESPERA.ASC");
  ASSERT_EQ(lchown((Txt / "VESPERA.ASC").c_str(), 65534, 65534), 0);
  for (StagedStart start : {StagedStart::Empty, StagedStart::OldContent}) {
    try {
      (void)StageFile("C:\\RA\\TXT\\VESPERA.ASC", start);
      ADD_FAILURE() << "the link was followed";
    } catch (const RunError& error) {
      EXPECT_EQ(error.Code, 5);
      EXPECT_EQ(error.HostPath, (Txt / "VESPERA.ASC").string());
      EXPECT_EQ(error.SystemText, "symbolic link owned by another user");
    }
  }
  EXPECT_EQ(ReadFileBytes(Root / "Elsewhere" / "profile"), "private\n");
  EXPECT_EQ(EntryNames(Txt), std::vector<std::string>{"VESPERA.ASC"});
  EXPECT_EQ(EntryNames(Root / "Elsewhere"), std::vector<std::string>{"profile"});
}

// Only a regular file is replaced: a FIFO that nobody reads would hold the
// run up, and a device would be written over.
TEST_F(StagedFileTest, APipeOrADeviceIsNeitherWrittenNorReplaced) {
  ASSERT_EQ(mkfifo((Txt / "CALLERS.ASC").c_str(), 0666), 0);
  fs::create_symlink("/dev/null", Txt / "CALLERS.ANS");
  for (const char* name : {"C:\\RA\\TXT\\CALLERS.ASC", "C:\\RA\\TXT\\CALLERS.ANS"}) {
    for (StagedStart start : {StagedStart::Empty, StagedStart::OldContent}) {
      // Refused at once: a FIFO without a reader would block the write.
      EXPECT_EQ(RaisedBy([&] { (void)StageFile(name, start); }), 5) << name;
    }
  }
  EXPECT_TRUE(fs::is_fifo(Txt / "CALLERS.ASC"));
  EXPECT_TRUE(fs::is_symlink(Txt / "CALLERS.ANS"));
  EXPECT_EQ(EntryNames(Txt), (std::vector<std::string>{"CALLERS.ANS", "CALLERS.ASC"}));
}

TEST_F(StagedFileTest, FailuresRaiseTheErrorsOfTheOldWriters) {
  fs::create_directories(Txt / "Dir");
  const struct {
    const char* Path;
    int Error;
  } cases[] = {
      {"", 2},
      {"C:\\RA\\MISSING\\CALLERS.ASC", 3},
      {"Q:\\CALLERS.ASC", 3},
      {"C:\\RA\\TXT\\DIR", 5},
      {"C:\\RA\\TXT\\DIR\\", 5},
      {"C:\\RA\\TXT\\NEWDIR\\", 2},
  };
  for (const auto& c : cases) {
    for (StagedStart start : {StagedStart::Empty, StagedStart::OldContent}) {
      EXPECT_EQ(RaisedBy([&] { StageFile(c.Path, start); }), c.Error) << c.Path;
    }
  }
  EXPECT_TRUE(fs::is_directory(Txt / "Dir"));
  EXPECT_EQ(EntryNames(Txt), std::vector<std::string>{"Dir"});

  // Nothing is added to, or committed twice from, a committed content.
  StagedFile staged = StageFile("C:\\RA\\TXT\\DONE.ASC", StagedStart::Empty);
  CommitStagedFile(staged);
  EXPECT_EQ(RaisedBy([&] { StageBytes(staged, "late"); }), 103);
  EXPECT_EQ(RaisedBy([&] { CommitStagedFile(staged); }), 103);
  EXPECT_EQ(ReadFileBytes(Txt / "DONE.ASC"), "");

  int line = 0;
  try {
    line = __LINE__ + 1;
    StageFile("C:\\RA\\MISSING\\CALLERS.ASC", StagedStart::Empty);
    FAIL() << "nothing raised";
  } catch (const RunError& error) {
    EXPECT_EQ(error.Location.Offset, line);  // where the file was staged
  }
}

// A writer without the right to write the file, or to create a file in the
// directory, is denied access (error 5) and changes nothing, although the
// rename itself would be allowed where the directory may be written.
TEST_F(StagedFileTest, AWriterWithoutRightsChangesNothing) {
  fs::permissions(Root, fs::perms(0755));
  fs::permissions(Root / "Ra", fs::perms(0755));
  fs::permissions(Txt, fs::perms(0777));
  WriteFileBytes(Txt / "CALLERS.ASC", "kept");
  fs::permissions(Txt / "CALLERS.ASC", fs::perms(0444));
  fs::create_directories(Root / "Locked");
  fs::permissions(Root / "Locked", fs::perms(0755));
  WriteFileBytes(Root / "Locked" / "FAXIN.ASC", "kept too");
  fs::permissions(Root / "Locked" / "FAXIN.ASC", fs::perms(0666));
  EXPECT_EXIT(
      {
        BecomeNobody();
        bool denied = true;
        for (StagedStart start : {StagedStart::Empty, StagedStart::OldContent}) {
          for (const char* path : {"C:\\RA\\TXT\\CALLERS.ASC", "C:\\LOCKED\\FAXIN.ASC",
                                   "C:\\LOCKED\\NEW.ASC"}) {
            denied = denied && RaisedBy([&] { StageFile(path, start); }) == 5;
          }
        }
        _exit(denied ? 5 : 98);
      },
      ::testing::ExitedWithCode(5), "");
  EXPECT_EQ(ReadFileBytes(Txt / "CALLERS.ASC"), "kept");
  EXPECT_EQ(ReadFileBytes(Root / "Locked" / "FAXIN.ASC"), "kept too");
  EXPECT_EQ(EntryNames(Txt), std::vector<std::string>{"CALLERS.ASC"});
  EXPECT_EQ(EntryNames(Root / "Locked"), std::vector<std::string>{"FAXIN.ASC"});
}

// A bulletin another user's run left (root's, mode 644) in a directory this
// user may write is replaced: the new file is this user's, with the old
// mode. In a directory this user may not write, the refusal names the
// directory with its owner and mode, never a temporary, and nothing changes.
TEST_F(StagedFileTest, AnotherUsersFileIsReplacedWhereTheDirectoryMayBeWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "the directory is given to another user (lchown)";
  WriteFileBytes(Txt / "VESPERA.ASC", "root's");
  fs::permissions(Txt / "VESPERA.ASC", fs::perms(0640));
  fs::create_directories(Root / "Closed");
  fs::permissions(Root / "Closed", fs::perms(0755));
  WriteFileBytes(Root / "Closed" / "FAXIN.ASC", "root's too");
  ASSERT_EQ(lchown(Txt.c_str(), 65534, 65534), 0);
  const std::string refusal = (Root / "Closed").string() +
                              " Permission denied: directory of root:root, mode 755, not "
                              "writable by nobody";
  EXPECT_EXIT(
      {
        BecomeNobody();
        StagedFile staged = StageFile("C:\\RA\\TXT\\VESPERA.ASC", StagedStart::Empty);
        StageBytes(staged, "nobody's");
        CommitStagedFile(staged);
        try {
          StageFile("C:\\CLOSED\\FAXIN.ASC", StagedStart::Empty);
        } catch (const RunError& error) {
          _exit(error.Code == 5 && error.HostPath + " " + error.SystemText == refusal ? 0 : 2);
        }
        _exit(1);
      },
      ::testing::ExitedWithCode(0), "");
  struct stat info {};
  ASSERT_EQ(stat((Txt / "VESPERA.ASC").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFileBytes(Txt / "VESPERA.ASC"), "nobody's");
  EXPECT_EQ(ReadFileBytes(Root / "Closed" / "FAXIN.ASC"), "root's too");
  EXPECT_EQ(EntryNames(Root / "Closed"), std::vector<std::string>{"FAXIN.ASC"});
}

// A disk that fills up while the content is written (here a file-size
// limit, which fails the write the same way) raises error 101 and leaves
// the old file whole, with no temporary behind.
TEST_F(StagedFileTest, AFullDiskLeavesTheOldFile) {
  const std::string old(6000, 'o');
  WriteFileBytes(Txt / "FAXOUT.ASC", old);
  EXPECT_EXIT(
      {
        const FileSizeLimit limit(8192);
        if (!limit.Lowered) _exit(99);
        // Appending copies the old 6000 bytes; the new ones pass the limit.
        const int append = RaisedBy([] {
          StagedFile staged = StageFile("C:\\RA\\TXT\\FAXOUT.ASC", StagedStart::OldContent);
          StageBytes(staged, std::string(4096, 'n'));
          CommitStagedFile(staged);
        });
        const int rewrite = RaisedBy([] {
          StagedFile staged = StageFile("C:\\RA\\TXT\\FAXOUT.ASC", StagedStart::Empty);
          StageBytes(staged, std::string(9000, 'n'));
          CommitStagedFile(staged);
        });
        _exit(append == 101 && rewrite == 101 ? 0 : 98);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(ReadFileBytes(Txt / "FAXOUT.ASC") == old);
  EXPECT_EQ(EntryNames(Txt), std::vector<std::string>{"FAXOUT.ASC"});
}

// The number of descriptors the process has open.
std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"),
                                                fs::directory_iterator()));
}

// A set committed the way a run commits its bulletins, in two directories:
// nothing of it is seen before the commit, all of it after, a reader that
// had an old file open goes on reading the old content, and no temporary
// and no descriptor of the set is left.
TEST_F(StagedFileTest, ASetGoesInPlaceWholeAndReadersKeepTheOldContents) {
  const fs::path fax = Root / "Fax";
  fs::create_directories(fax);
  const std::vector<fs::path> paths = {Txt / "VESPERA.ASC", Txt / "VESPERA.ANS", fax / "FAXIN.ASC",
                                       Txt / "INBOUND.ASC", Txt / "FAXOUT.ASC"};
  const std::vector<std::string> names = {"C:\\RA\\TXT\\VESPERA.ASC", "C:\\RA\\TXT\\VESPERA.ANS",
                                          "C:\\FAX\\FAXIN.ASC", "C:\\RA\\TXT\\INBOUND.ASC",
                                          "C:\\RA\\TXT\\FAXOUT.ASC"};
  std::vector<int> readers;
  for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
    WriteFileBytes(paths[i], "old " + names[i]);
    readers.push_back(open(paths[i].c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_GE(readers.back(), 0);
  }
  const std::size_t before = OpenDescriptors();
  {
    std::vector<StagedFile> set;
    for (const std::string& name : names) {
      set.push_back(StageFile(name, StagedStart::Empty));
      StageBytes(set.back(), "new " + name + " " + Noise(70000));
    }
    for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
      EXPECT_EQ(ReadFileBytes(paths[i]), "old " + names[i]);
    }
    EXPECT_FALSE(fs::exists(paths.back()));
    std::vector<StagedFile*> files;
    for (StagedFile& staged : set) files.push_back(&staged);
    CommitStagedFiles(files);
    for (const StagedFile& staged : set) EXPECT_FALSE(staged.IsOpen());
    EXPECT_EQ(OpenDescriptors(), before) << "the set holds nothing open once committed";
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_TRUE(ReadFileBytes(paths[i]).starts_with("new " + names[i] + " ")) << names[i];
  }
  for (std::size_t i = 0; i < readers.size(); ++i) {
    std::string seen(100, '\0');
    const ssize_t got = pread(readers[i], seen.data(), seen.size(), 0);
    ASSERT_GE(got, 0);
    seen.resize(static_cast<std::size_t>(got));
    EXPECT_EQ(seen, "old " + names[i]);
    close(readers[i]);
  }
  EXPECT_EQ(EntryNames(Txt).size(), 4u);
  EXPECT_EQ(EntryNames(fax), std::vector<std::string>{"FAXIN.ASC"});
}

// A set with a file that takes no more content is not committed at all:
// the others stay as they were, open for their content.
TEST_F(StagedFileTest, ASetWithAFileNoLongerOpenIsNotCommitted) {
  StagedFile first = StageFile("C:\\RA\\TXT\\ONE.ASC", StagedStart::Empty);
  StagedFile second = StageFile("C:\\RA\\TXT\\TWO.ASC", StagedStart::Empty);
  CommitStagedFile(second);
  std::vector<StagedFile*> files = {&first, &second};
  EXPECT_EQ(RaisedBy([&] { CommitStagedFiles(files); }), 103);
  EXPECT_TRUE(first.IsOpen());
  StageBytes(first, "still being written");
  EXPECT_FALSE(fs::exists(Txt / "ONE.ASC"));
  CommitStagedFile(first);
  EXPECT_EQ(ReadFileBytes(Txt / "ONE.ASC"), "still being written");
}

// The stale temporaries a process killed outright left go; the run's own
// pending ones, and its bulletins, stay.
TEST_F(StagedFileTest, StaleTemporariesGoAndTheRunsOwnStay) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const std::string stale = ".vsp-" + std::to_string(child) + "-abcdefABCDEF.tmp";
  WriteFileBytes(Txt / stale, "left by a killed run");
  WriteFileBytes(Txt / "VESPERA.ASC", "last run's bulletin");
  StagedFile staged = StageFile("C:\\RA\\TXT\\VESPERA.ASC", StagedStart::Empty);
  StageBytes(staged, "this run's bulletin");
  RemoveStaleStagedFiles("C:\\RA\\TXT\\");
  EXPECT_FALSE(fs::exists(Txt / stale));
  EXPECT_EQ(EntryNames(Txt).size(), 2u) << "the bulletin and this run's temporary";
  CommitStagedFile(staged);
  EXPECT_EQ(ReadFileBytes(Txt / "VESPERA.ASC"), "this run's bulletin");
  EXPECT_EQ(EntryNames(Txt), std::vector<std::string>{"VESPERA.ASC"});
  // A directory that is not there is left alone.
  RemoveStaleStagedFiles("C:\\RA\\NONE\\");
}

// A file whose host path is as long as the host takes (a directory within
// the length of its name of PATH_MAX) is staged, committed, left unchanged
// when not committed, and has the stale temporaries beside it removed: the
// temporaries' longer names count, their directory's path does not.
TEST_F(StagedFileTest, AnyFileThatFitsTheHostHasATemporaryThatFits) {
  const std::string name = "OUTBOUND.ASC";
  const fs::path dir = LongDirectory(Root, PATH_MAX - 1 - 1 - name.size());
  ASSERT_EQ((dir / name).string().size(), static_cast<std::size_t>(PATH_MAX - 1));
  const DriveMapping driveD{'D', dir.string()};
  WriteFileBytes(dir / name, "old mail\r\n");
  for (StagedStart start : {StagedStart::OldContent, StagedStart::Empty}) {
    StagedFile staged = StageFile("D:\\" + name, start);
    StageBytes(staged, "new mail\r\n");
    CommitStagedFile(staged);
  }
  EXPECT_EQ(ReadFileBytes(dir / name), "new mail\r\n");
  EXPECT_EQ(RaisedBy([&] {
              StagedFile staged = StageFile("D:\\" + name, StagedStart::Empty);
              StageBytes(staged, "half");
              throw RunError(100);
            }),
            100);
  EXPECT_EQ(ReadFileBytes(dir / name), "new mail\r\n");
  EXPECT_EQ(EntryNames(dir), std::vector<std::string>{name});

  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const std::string stale = ".vsp-" + std::to_string(child) + "-abcdefABCDEF.tmp";
  const int directory = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  const int made = openat(directory, stale.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(made, 0);
  close(made);
  RemoveStaleStagedFiles("D:\\");
  struct stat info {};
  EXPECT_NE(fstatat(directory, stale.c_str(), &info, AT_SYMLINK_NOFOLLOW), 0);
  close(directory);
  EXPECT_EQ(EntryNames(dir), std::vector<std::string>{name});
}

}  // namespace
