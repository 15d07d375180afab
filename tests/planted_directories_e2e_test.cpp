// The built generator in a BBS tree that every user of the host may change,
// where another user puts symbolic links in place of the directories of the
// tree (mv TXT TXT.real; ln -s /some/dir TXT): the run follows a link on
// the way to a file only when the link is its own user's or root's and its
// directory is not open to all without the sticky bit. A planted one ends
// the run as a run-time failure naming the link, and nothing is written
// where it points; the links a sysop makes are followed as before. A link
// swapped in at the moment between the run's look at an entry and its open
// is judged all the same.
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/fault_tree.h"
#include "tests/support/host_faults.h"
#include "tests/support/test_name.h"
#include "tests/support/tree_snapshot.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;

// The other user of the host who plants the links; the run is made as root
// or as the user nobody (ChildRun::Unprivileged).
constexpr uid_t Planter = 65533;

const std::string OwnedByAnother = "symbolic link owned by another user";
const std::string InOpenDirectory = "symbolic link in a directory anyone may change";

#define REQUIRE_ROOT()                                                                   \
  if (geteuid() != 0) GTEST_SKIP() << "another user's links can only be made as root"

// FrontDoor 2.20 on one line, BGFAX, the caller import on.
FaultSystem SharedSystem() {
  FaultSystem system;
  system.Mailer = "FD220";
  return system;
}

// Runs body() in a forked child that has become the user `user` (group
// the same number, no other groups) and answers its exit code; -1 when the
// child could not become that user or did not end by exiting.
template <typename Body>
int ExitCodeAs(uid_t user, Body body) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(user, user, user) != 0 ||
        setresuid(user, user, user) != 0) {
      _exit(99);
    }
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Every directory of the tree writable and every file readable and
// writable by all users, as a tree shared with a DOS emulator often is.
void OpenToAll(const fs::path& root) {
  fs::permissions(root, fs::perms(0777));
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_symlink()) continue;
    fs::permissions(entry.path(), fs::perms(entry.is_directory() ? 0777 : 0666));
  }
}

// As the planting user would: the directory's files copied to `there`,
// the directory moved aside to <name>.real and a link to `there` in its
// place. Made in the child of ExitCodeAs: 0 when all went through.
int ReplaceByLink(const fs::path& dir, const fs::path& there) {
  std::error_code error;
  fs::copy(dir, there, fs::copy_options::recursive, error);
  if (error) return 1;
  fs::rename(dir, dir.string() + ".real", error);
  if (error) return 2;
  fs::create_directory_symlink(there, dir, error);
  return error ? 3 : 0;
}

// --- directories replaced by another user --------------------------------------

struct PlantedCase {
  const char* Name;
  std::vector<const char*> Dirs;  // those replaced, relative to drive C:
  const char* Named;              // the link the run names: the first it meets
};

std::ostream& operator<<(std::ostream& out, const PlantedCase& c) { return out << c.Name; }

class PlantedDirectories : public ::testing::TestWithParam<PlantedCase> {};

// A run as root and a run as the user nobody, each on a tree whose
// directories another user replaced by links to copies of them elsewhere:
// the run ends with 255 and the refusal of the first link it meets, named
// by its host path; nothing where the links point is written (the copies
// are as the other user left them) and every bulletin of the tree is as it
// was or complete.
TEST_P(PlantedDirectories, AreRefusedAndNothingIsWrittenWhereTheyPoint) {
  REQUIRE_ROOT();
  const PlantedCase& c = GetParam();
  const FaultSystem system = SharedSystem();
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName(), system);
  for (const bool asNobody : {false, true}) {
    SCOPED_TRACE(asNobody ? "run as nobody" : "run as root");
    const FaultTree fault(TestName(), system);
    OpenToAll(fault.Tree.Root);
    const TempTree elsewhere("vespera-elsewhere");
    fs::permissions(elsewhere.Root, fs::perms(0777));
    const int planted = ExitCodeAs(Planter, [&] {
      for (const char* dir : c.Dirs) {
        const fs::path there = elsewhere.Root / fs::path(dir).filename();
        if (const int failed = ReplaceByLink(fault.Tree.DriveC / dir, there)) return failed;
      }
      return 0;
    });
    ASSERT_EQ(planted, 0) << "the other user could not plant the links";
    const TreeSnapshot before = SnapshotOf(elsewhere.Root);

    ChildRun run = fault.Run();
    run.Unprivileged = asNobody;
    const ChildResult result = RunVespera(run);
    ExpectRefusal(result, fault.Tree.DriveC / c.Named, OwnedByAnother);
    EXPECT_TRUE(SnapshotOf(elsewhere.Root) == before) << "the run wrote where a link points";
    const bool txtMoved = fs::is_symlink(fs::symlink_status(fault.Tree.TxtDir));
    ExpectEachOldOrComplete(txtMoved ? fs::path(fault.Tree.TxtDir.string() + ".real")
                                     : fault.Tree.TxtDir,
                            complete);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tree, PlantedDirectories,
    ::testing::Values(PlantedCase{"TextFiles", {"RA/TXT"}, "RA/TXT"},
                      PlantedCase{"SystemDirectory", {"RA/SYS"}, "RA/SYS"},
                      PlantedCase{"MailerLog", {"FD/LOG"}, "FD/LOG"},
                      PlantedCase{"AllThree", {"RA/TXT", "RA/SYS", "FD/LOG"}, "RA/SYS"}),
    [](const ::testing::TestParamInfo<PlantedCase>& info) { return std::string(info.param.Name); });

// --- the links a sysop makes -----------------------------------------------------

// Links of the run's own user (or root's, as /var/run -> /run) on the way
// to every file: the drive's own directory, the text-files directory by an
// absolute text, the system directory by a relative one in a directory
// open to all with the sticky bit, the mailer's log directory by a text
// with ".." that stays on the drive. The run ends with "All Done", the
// links stay links, and the bulletins are complete where they lead.
TEST(TrustedDirectoryLinks, AreFollowedWithRelativeAndAbsoluteTargets) {
  const FaultSystem system = SharedSystem();
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName(), system);
  const FaultTree fault(TestName(), system);
  const fs::path root = fault.Tree.Root;
  const fs::path store = root / "store";
  fs::create_directories(store);
  fs::rename(fault.Tree.TxtDir, store / "Txt");
  fs::create_directory_symlink(store / "Txt", fault.Tree.TxtDir);
  fs::rename(fault.Tree.SysDir, fault.Tree.RaDir / "Sys.real");
  fs::create_directory_symlink("Sys.real", fault.Tree.SysDir);
  fs::permissions(fault.Tree.RaDir, fs::perms(01777));
  const std::uintmax_t historyBefore = fs::file_size(fault.Inbound);
  const fs::path logs = fault.Tree.DriveC / "LOGS";
  fs::create_directories(logs);
  fs::rename(fault.LogDir, logs / "LOG");
  fs::create_directory_symlink("../LOGS/LOG", fault.LogDir);
  fs::create_directory_symlink(fault.Tree.DriveC, root / "drive");

  ChildRun run = fault.Run();
  run.Env["VESPERA_DRIVE_C"] = (root / "drive").string();
  const ChildResult result = RunVespera(run);
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  EXPECT_TRUE(result.Out.ends_with("All Done\n")) << result.Out;
  for (const fs::path& link : {fault.Tree.TxtDir, fault.Tree.SysDir, fault.LogDir, root / "drive"}) {
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << link;
  }
  ExpectBulletins(store / "Txt", AllComplete, complete);
  EXPECT_GT(fs::file_size(logs / "LOG" / "INB1.HIS"), historyBefore)
      << "the caller was not imported into the history behind the link";
}

// --- a link swapped in between the look and the open ------------------------------

struct SwapCase {
  const char* Name;
  fs::path BbsTree::*TreeDir;  // the directory of the entry: one of the tree's
  fs::path FaultTree::*Dir;    // or one of the mailer's
  const char* Entry;
};

std::ostream& operator<<(std::ostream& out, const SwapCase& c) { return out << c.Name; }

class SwappedIn : public ::testing::TestWithParam<SwapCase> {};

// At the run's first open of an entry (a directory on the way to files,
// one the run locks, a file it writes in place), the shim of host calls
// moves the entry aside and puts in its place a link to a copy of it
// outside the tree, in a directory open to all: the moment between the
// run's look at the entry and its open, made to come every time. The run
// ends with the refusal of that link and writes nothing where it points.
TEST_P(SwappedIn, TheLinkIsJudgedBeforeAnythingIsOpenedThroughIt) {
  const SwapCase& c = GetParam();
  const FaultTree fault(TestName(), SharedSystem());
  const fs::path dir = c.TreeDir != nullptr ? fault.Tree.*c.TreeDir : fault.*c.Dir;
  fs::permissions(dir, fs::perms(0777));
  const TempTree elsewhere("vespera-elsewhere");
  const fs::path copy = elsewhere.Root / c.Entry;
  fs::copy(dir / c.Entry, copy, fs::copy_options::recursive);
  const TreeSnapshot before = SnapshotOf(elsewhere.Root);

  ChildRun run = fault.Run();
  WithHostFaults(run);
  run.Env["VESPERA_SWAP_NAME"] = c.Entry;
  run.Env["VESPERA_SWAP_LINK"] = copy.string();
  const ChildResult result = RunVespera(run);
  ASSERT_TRUE(fs::is_symlink(fs::symlink_status(dir / c.Entry))) << "the shim swapped nothing";
  ASSERT_TRUE(fs::exists(dir / (std::string(c.Entry) + ".real")));
  ExpectRefusal(result, dir / c.Entry, InOpenDirectory);
  EXPECT_TRUE(SnapshotOf(elsewhere.Root) == before) << "the run wrote through the link";
}

INSTANTIATE_TEST_SUITE_P(
    TheRun, SwappedIn,
    ::testing::Values(SwapCase{"SystemDirectory", &BbsTree::RaDir, nullptr, "SYS"},
                      SwapCase{"TextFilesDirectory", &BbsTree::RaDir, nullptr, "TXT"},
                      SwapCase{"MailerLog", nullptr, &FaultTree::FdDir, "LOG"},
                      SwapCase{"LastCallFile", nullptr, &FaultTree::LogDir, "LASTC1.FD"}),
    [](const ::testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.Name); });

}  // namespace
