// The built generator on a host that other users share: the directories of
// the BBS, the mailer and the fax program are open to a DOS emulator's users
// or a network share, and anyone may have planted a symbolic link, a FIFO
// or a device where the run expects a file, or files under the names a run
// would give its temporaries. The run never follows a link that another
// user planted, never opens anything but a regular file (and never waits
// on a FIFO), never hands a set-id bit on to a new bulletin, never touches
// another user's files, and cleans up only what its own user's killed
// runs left.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/host/temporary_file.h"
#include "tests/support/fault_tree.h"
#include "tests/support/held_child.h"
#include "tests/support/test_name.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;

// The user nobody, who plays the other user of the host.
constexpr uid_t Nobody = 65534;

const std::string NotARegularFileReason = "not a regular file";

// The system of these tests: FrontDoor 2.20 on two lines (histories and a
// last-call file of their own per line), BGFAX, the caller import on.
FaultSystem SharedSystem() {
  FaultSystem system;
  system.Mailer = "FD220";
  system.MailerNodes = 2;
  return system;
}

// A run under `timeout`, so that a run that waits for ever (on a FIFO, say)
// ends with 124 and fails its test instead of holding up the suite.
ChildResult RunBounded(const ChildRun& run) {
  ChildRun bounded = run;
  bounded.Args.insert(bounded.Args.begin(), {"30", VesperaProgram()});
  return RunChild("timeout", bounded);
}

// A symbolic link at `at` (whatever was there is removed) to `target`,
// owned by `owner`.
void PlantLink(const fs::path& at, const fs::path& target, uid_t owner) {
  std::error_code ignored;
  fs::remove(at, ignored);
  fs::create_symlink(target, at);
  ASSERT_EQ(lchown(at.c_str(), owner, owner), 0) << at << ": " << std::strerror(errno);
}

struct stat StatusOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

#define REQUIRE_ROOT()                                                                   \
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user (lchown) needs root"

// --- links planted by another user ---------------------------------------------

enum class Planted {
  LinkToCopy,     // the file moved away, a link to it in its place
  IntoClosedDir,  // a link to a name in a directory its owner may not write
  ToCharDevice,   // a link to /dev/zero
  ToBlockDevice,  // a link to a block device made in the scratch directory
};

struct LinkCase {
  const char* Name;
  fs::path BbsTree::*TreeDir;  // the file's directory: one of the tree's
  fs::path FaultTree::*Dir;    // or one of the mailer's and the fax program's
  const char* File;
  Planted What;
};

fs::path DirOf(const FaultTree& fault, const LinkCase& c) {
  return c.TreeDir != nullptr ? fault.Tree.*c.TreeDir : fault.*c.Dir;
}

std::ostream& operator<<(std::ostream& out, const LinkCase& c) { return out << c.Name; }

class PlantedLinks : public ::testing::TestWithParam<LinkCase> {};

// A link that nobody owns, wherever the run reads or writes a file: the run
// ends with the refusal naming the link, the file behind it is as it was
// (a dangling link's target is never made), and every bulletin is old or
// complete, never a piece of either.
TEST_P(PlantedLinks, AreRefusedAndWhatTheyPointAtIsUntouched) {
  REQUIRE_ROOT();
  const LinkCase& c = GetParam();
  const FaultSystem system = SharedSystem();
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName(), system);
  const FaultTree fault(TestName(), system);
  const fs::path link = DirOf(fault, c) / c.File;
  const fs::path elsewhere = fault.Tree.Root / "elsewhere";
  fs::create_directories(elsewhere);
  fs::path target;
  std::string before;
  switch (c.What) {
    case Planted::LinkToCopy:
      target = elsewhere / c.File;
      fs::rename(link, target);
      before = ReadFileBytes(target);
      ASSERT_FALSE(before.empty());
      break;
    case Planted::IntoClosedDir:
      // Root's directory, which nobody may not write to.
      fs::permissions(elsewhere, fs::perms(0755));
      target = elsewhere / c.File;
      break;
    case Planted::ToCharDevice:
      target = "/dev/zero";
      break;
    case Planted::ToBlockDevice:
      target = elsewhere / "block";
      if (mknod(target.c_str(), S_IFBLK | 0600, makedev(7, 0)) != 0) {
        GTEST_SKIP() << "no block device can be made here (mknod: " << std::strerror(errno)
                     << ")";
      }
      break;
  }
  PlantLink(link, target, Nobody);

  const ChildResult result = RunBounded(fault.Run());
  ExpectRefusal(result, link, "symbolic link owned by another user");
  EXPECT_TRUE(fs::is_symlink(link));
  switch (c.What) {
    case Planted::LinkToCopy:
      EXPECT_TRUE(ReadFileBytes(target) == before) << target << " changed";
      EXPECT_EQ(EntryNames(elsewhere), std::vector<std::string>{c.File});
      break;
    case Planted::IntoClosedDir:
      EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << target << " was made";
      break;
    case Planted::ToCharDevice:
      EXPECT_TRUE(fs::is_character_file(target));
      break;
    case Planted::ToBlockDevice:
      EXPECT_TRUE(fs::is_block_file(fs::symlink_status(target)));
      break;
  }
  ExpectEachOldOrComplete(fault.Tree.TxtDir, complete);
  EXPECT_EQ(EntryNames(fault.Tree.TxtDir), BulletinFiles()) << "a temporary was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Everywhere, PlantedLinks,
    ::testing::Values(
        LinkCase{"CallersBulletin", &BbsTree::TxtDir, nullptr, "VESPERA.ASC",
                 Planted::LinkToCopy},
        LinkCase{"ControlFile", &BbsTree::Home, nullptr, "VESPERA.CTL", Planted::LinkToCopy},
        LinkCase{"InboundHistory", nullptr, &FaultTree::LogDir, "INB1.HIS", Planted::LinkToCopy},
        LinkCase{"LastCallFile", nullptr, &FaultTree::LogDir, "LASTC1.FD", Planted::LinkToCopy},
        LinkCase{"DanglingHistory", nullptr, &FaultTree::LogDir, "INB2.HIS",
                 Planted::IntoClosedDir},
        LinkCase{"CharacterDevice", &BbsTree::SysDir, nullptr, "MODEM.RA",
                 Planted::ToCharDevice},
        LinkCase{"BlockDevice", &BbsTree::SysDir, nullptr, "MODEM.RA", Planted::ToBlockDevice}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.Name); });

// Links of root: followed only when their directory is not open to all
// users, or open to all with the sticky bit (where only a file's owner may
// replace it); a followed link stays a link, and the bulletin is replaced
// where it points, with the mode it had. A trusted link to a device is
// refused all the same, named by the device.
TEST(TrustedLinks, FollowedOnlyWhereNobodyElseCouldHavePlacedThem) {
  const FaultSystem system = SharedSystem();
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName(), system);
  const struct {
    const char* Name;
    fs::perms DirMode;
    bool Followed;
  } cases[] = {
      {"open to all", fs::perms(0777), false},
      {"open to all, sticky", fs::perms(01777), true},
      {"the owner's alone", fs::perms(0755), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const FaultTree fault(TestName(), system);
    const fs::path store = fault.Tree.Root / "store";
    fs::create_directories(store);
    const fs::path link = fault.Tree.TxtDir / "VESPERA.ASC";
    const fs::path target = store / "VESPERA.ASC";
    fs::rename(link, target);
    fs::permissions(target, fs::perms(0640));
    PlantLink(link, target, geteuid());
    fs::permissions(fault.Tree.TxtDir, c.DirMode);

    const ChildResult result = RunBounded(fault.Run());
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), target);
    EXPECT_EQ(StatusOf(target).st_mode & 07777, 0640u);
    EXPECT_EQ(EntryNames(store), std::vector<std::string>{"VESPERA.ASC"});
    EXPECT_EQ(EntryNames(fault.Tree.TxtDir), BulletinFiles());
    if (c.Followed) {
      EXPECT_EQ(result.ExitCode, 0) << result.Err;
      EXPECT_EQ(result.Err, "");
      EXPECT_TRUE(ReadFileBytes(target) == complete.at("VESPERA.ASC"))
          << "the bulletin was not replaced where the link points";
      ExpectBulletins(fault.Tree.TxtDir, AllComplete, complete);
    } else {
      ExpectRefusal(result, link, "symbolic link in a directory anyone may change");
      EXPECT_EQ(ReadFileBytes(target), OldBytes("VESPERA.ASC"));
      ExpectBulletins(fault.Tree.TxtDir, NothingTouched);
    }
  }

  const FaultTree device(TestName() + "_device", system);
  PlantLink(device.Tree.SysDir / "MODEM.RA", "/dev/zero", geteuid());
  ExpectRefusal(RunBounded(device.Run()), "/dev/zero", NotARegularFileReason);
  ExpectBulletins(device.Tree.TxtDir, NothingTouched);
}

// --- FIFOs ---------------------------------------------------------------------

struct FifoCase {
  const char* Name;
  fs::path BbsTree::*TreeDir;
  fs::path FaultTree::*Dir;
  const char* File;
};

std::ostream& operator<<(std::ostream& out, const FifoCase& c) { return out << c.Name; }

class Fifos : public ::testing::TestWithParam<FifoCase> {};

// A FIFO wherever the run reads or writes a file: opening one to read would
// wait for a writer for ever. The run ends at once with the refusal naming
// the FIFO, writes nothing into it (the test holds its reading end open, so
// that anything written would stay in it), and leaves every bulletin old or
// complete.
TEST_P(Fifos, AreRefusedWithoutWaitingAndNeverWritten) {
  const FifoCase& c = GetParam();
  const FaultSystem system = SharedSystem();
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName(), system);
  const FaultTree fault(TestName(), system);
  const fs::path fifo = (c.TreeDir != nullptr ? fault.Tree.*c.TreeDir : fault.*c.Dir) / c.File;
  fs::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0) << std::strerror(errno);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0) << std::strerror(errno);

  const ChildResult result = RunBounded(fault.Run());
  ASSERT_NE(result.ExitCode, 124) << "the run waited on the FIFO until it was stopped";
  ExpectRefusal(result, fifo, NotARegularFileReason);
  char byte = 0;
  const ssize_t got = read(reader, &byte, 1);
  const int error = errno;
  close(reader);
  EXPECT_TRUE(got == 0 || (got < 0 && error == EAGAIN)) << "something was written into the FIFO";
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
  ExpectEachOldOrComplete(fault.Tree.TxtDir, complete, {c.File});
  EXPECT_EQ(EntryNames(fault.Tree.TxtDir), BulletinFiles()) << "a temporary was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Everywhere, Fifos,
    ::testing::Values(FifoCase{"LastCallBbs", &BbsTree::SysDir, nullptr, "LASTCALL.BBS"},
                      FifoCase{"ModemRa", &BbsTree::SysDir, nullptr, "MODEM.RA"},
                      FifoCase{"ConfigRa", &BbsTree::RaDir, nullptr, "CONFIG.RA"},
                      FifoCase{"SetupFd", nullptr, &FaultTree::FdDir, "SETUP.FD"},
                      FifoCase{"InboundHistory", nullptr, &FaultTree::LogDir, "INB1.HIS"},
                      FifoCase{"OutboundHistory", nullptr, &FaultTree::LogDir, "OUTB1.HIS"},
                      FifoCase{"LastCallFile", nullptr, &FaultTree::LogDir, "LASTC1.FD"},
                      FifoCase{"FaxInLog", nullptr, &FaultTree::FaxDir, "FAXIN.LOG"},
                      FifoCase{"FaxOutLog", nullptr, &FaultTree::FaxDir, "FAXOUT.LOG"},
                      FifoCase{"ControlFile", &BbsTree::Home, nullptr, "VESPERA.CTL"},
                      FifoCase{"Bulletin", &BbsTree::TxtDir, nullptr, "INBOUND.ANS"}),
    [](const ::testing::TestParamInfo<FifoCase>& info) { return std::string(info.param.Name); });

// --- modes and names ------------------------------------------------------------

// A bulletin with a set-user-id or set-group-id bit: the new bulletin keeps
// the read, write and execute bits and drops the set-id bits, which a
// bulletin never needs and which would make a program of whatever another
// user wrote into it.
TEST(BulletinModes, SetIdBitsAreNeverHandedOn) {
  const FaultSystem system = SharedSystem();
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName(), system);
  const FaultTree fault(TestName(), system);
  const struct {
    const char* File;
    mode_t Before;
    mode_t After;
  } cases[] = {
      {"VESPERA.ASC", 04755, 0755},
      {"INBOUND.ANS", 06775, 0775},
      {"FAXIN.AVT", 02640, 0640},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(chmod((fault.Tree.TxtDir / c.File).c_str(), c.Before), 0) << c.File;
    ASSERT_EQ(StatusOf(fault.Tree.TxtDir / c.File).st_mode & 07777, c.Before) << c.File;
  }
  const ChildResult result = RunVespera(fault.Run());
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  ExpectBulletins(fault.Tree.TxtDir, AllComplete, complete);
  for (const auto& c : cases) {
    EXPECT_EQ(StatusOf(fault.Tree.TxtDir / c.File).st_mode & 07777, c.After) << c.File;
  }
}

// Files and links under names of the temporaries' pattern for the process
// id the run will have (.vsp-<pid>-<12 letters and digits>.tmp: the
// letters repeated, and names drawn at random), placed by another user
// before the run starts, the links pointing at a file of that user outside
// the tree: the run makes its temporaries under names no one can foretell
// and never through an entry that is there, ends normally, and leaves the
// other user's files, links and the file they point at exactly as they
// were.
TEST(TemporaryNames, FilesPlacedUnderForetoldNamesAreLeftAlone) {
  REQUIRE_ROOT();
  const FaultSystem system = SharedSystem();
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName(), system);
  const FaultTree fault(TestName(), system);
  const fs::path victim = fault.Tree.Root / "theirs.txt";
  const std::string planted = "placed here by another user\n";
  WriteFileBytes(victim, planted);
  StartGate gate;
  HeldChild run = HoldVespera(fault.Run(), gate);
  ASSERT_GT(run.Pid, 0);
  const std::string letters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::vector<std::string> guesses;
  for (const char letter : letters) guesses.push_back(std::string(12, letter));
  std::mt19937 random(static_cast<unsigned>(run.Pid));
  for (int n = 0; n < 400; ++n) {
    std::string guess;
    for (int i = 0; i < 12; ++i) guess += letters[random() % letters.size()];
    guesses.push_back(guess);
  }
  std::vector<fs::path> plantedFiles;
  std::vector<fs::path> plantedLinks;
  for (std::size_t n = 0; n < guesses.size(); ++n) {
    const std::string name = ".vsp-" + std::to_string(run.Pid) + "-" + guesses[n] + ".tmp";
    long pid = 0;
    ASSERT_TRUE(IsTemporaryName(name, pid) && pid == run.Pid) << name << " is no name of the run's";
    const fs::path entry = fault.Tree.TxtDir / name;
    if (n % 40 == 0) {
      fs::create_symlink(victim, entry);
      plantedLinks.push_back(entry);
    } else {
      WriteFileBytes(entry, planted);
      ASSERT_EQ(chmod(entry.c_str(), 0644), 0);
      plantedFiles.push_back(entry);
    }
    ASSERT_EQ(lchown(entry.c_str(), Nobody, Nobody), 0);
  }
  ASSERT_TRUE(gate.Open(1));
  const ChildResult result = FinishChild(run);
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  EXPECT_TRUE(result.Out.ends_with("All Done\n")) << result.Out;
  std::size_t changed = 0;
  for (const fs::path& file : plantedFiles) {
    struct stat info {};
    const bool same = lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                      info.st_uid == Nobody && (info.st_mode & 07777) == 0644 &&
                      ReadFileBytes(file) == planted;
    if (!same) ++changed;
  }
  for (const fs::path& link : plantedLinks) {
    std::error_code error;
    if (fs::read_symlink(link, error) != victim) ++changed;
  }
  EXPECT_EQ(changed, 0u) << "of the other user's " << plantedFiles.size() + plantedLinks.size()
                         << " entries";
  EXPECT_TRUE(ReadFileBytes(victim) == planted) << "written through a link";
  for (const std::string& name : BulletinFiles()) {
    EXPECT_TRUE(ReadFileBytes(fault.Tree.TxtDir / name) == complete.at(name)) << name;
  }
  EXPECT_EQ(EntryNames(fault.Tree.TxtDir).size(), BulletinFiles().size() + guesses.size());
}

// Temporaries of the run's pattern left in the text-files directory: the
// run removes those of its own user whose process is gone (a run that was
// killed outright), and leaves another user's, and one whose process still
// runs.
TEST(StaleTemporaries, OnlyOurOwnOfProcessesThatAreGoneAreRemoved) {
  REQUIRE_ROOT();
  const FaultSystem system = SharedSystem();
  const FaultTree fault(TestName(), system);
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  int status = 0;
  ASSERT_EQ(waitpid(gone, &status, 0), gone);
  const std::string ofGone = ".vsp-" + std::to_string(gone) + "-abcdefABCDEF.tmp";
  const std::string ofGoneOther = ".vsp-" + std::to_string(gone) + "-ghijklGHIJKL.tmp";
  const std::string ofLiving = ".vsp-" + std::to_string(getpid()) + "-abcdefABCDEF.tmp";
  for (const std::string& name : {ofGone, ofGoneOther, ofLiving}) {
    WriteFileBytes(fault.Tree.TxtDir / name, "half a bulletin");
  }
  ASSERT_EQ(lchown((fault.Tree.TxtDir / ofGoneOther).c_str(), Nobody, Nobody), 0);

  const ChildResult result = RunVespera(fault.Run());
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  std::vector<std::string> expected = BulletinFiles();
  expected.push_back(ofGoneOther);
  expected.push_back(ofLiving);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(EntryNames(fault.Tree.TxtDir), expected);
  EXPECT_EQ(ReadFileBytes(fault.Tree.TxtDir / ofGoneOther), "half a bulletin");
  EXPECT_EQ(ReadFileBytes(fault.Tree.TxtDir / ofLiving), "half a bulletin");
}

}  // namespace
