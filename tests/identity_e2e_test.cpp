// The built generator and the user it does the BBS's work as: a run started
// as root becomes the owner of the RA directory (or VESPERA_USER) before it
// reads anything, so that everything it creates or replaces belongs to that
// user and the user's next run goes on where it left off; a run that cannot
// become its user stops with 70; a run of one user replaces the bulletins
// another user's run left wherever it may write the directory, and names
// the directory when it may not; vespera --check, made as the same user,
// foretells each of these ends.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fault_tree.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/temp_tree.h"
#include "tests/support/test_name.h"
#include "tests/support/tree_snapshot.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;

// The user nobody (and its group nogroup), who owns the BBS in these tests;
// ChildRun::Unprivileged runs a child as that user.
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;
// A user the host has no name for, as on a tree copied from another machine.
constexpr uid_t Nameless = 4242;

#define REQUIRE_ROOT()                                                                  \
  if (geteuid() != 0) GTEST_SKIP() << "a run started as root needs the tests run as root"

// The system of these tests: FrontDoor 2.20 on two lines, BGFAX, both
// imports (the last caller and the fax are later than the stored call).
FaultSystem IdentitySystem() {
  FaultSystem system = ImportSystem();
  system.MailerNodes = 2;
  return system;
}

struct stat StatusOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path << ": " << std::strerror(errno);
  return info;
}

// Gives the directory and everything below it to the user and group.
void GiveTree(const fs::path& root, uid_t user, gid_t group) {
  ASSERT_EQ(lchown(root.c_str(), user, group), 0) << root << ": " << std::strerror(errno);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    ASSERT_EQ(lchown(entry.path().c_str(), user, group), 0) << entry.path();
  }
}

// The entries below root (its path relative to root) that do not belong to
// the user.
std::vector<std::string> NotOwnedBy(const fs::path& root, uid_t user) {
  std::vector<std::string> others;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (StatusOf(entry.path()).st_uid != user) {
      others.push_back(fs::relative(entry.path(), root).string());
    }
  }
  return others;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The state that --check gives the bulletin's "Writes" line.
std::string WritesState(const std::string& report, const std::string& name) {
  for (const std::string& line : LinesOf(report)) {
    if (!line.starts_with("Writes       : ") || line.find("\\" + name + " -> ") == std::string::npos) {
      continue;
    }
    const std::size_t open = line.rfind(" (");
    return open == std::string::npos ? line : line.substr(open + 2, line.size() - open - 3);
  }
  return "no Writes line for " + name;
}

ChildRun CheckRun(ChildRun run) {
  run.Args.insert(run.Args.begin(), "--check");
  return run;
}

// A root run on a tree that another user owns works as that user: every
// file it creates (LASTCALL.BBS, the histories of line 2, the temporaries
// of its bulletins) or replaces (the bulletins) belongs to that user, the
// mailer's files it writes in place stay that user's, and the user's own
// next run ends with "All Done". The check, started as root, says whom it
// runs as.
TEST(Identity, ARootRunOnATreeOfAnotherUserWorksAsThatUser) {
  REQUIRE_ROOT();
  const FaultSystem system = IdentitySystem();
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName(), system);
  FaultTree fault(TestName(), system);
  fs::remove(fault.Tree.SysDir / "LASTCALL.BBS");
  WriteLastCallBbs(fault.Tree.SysDir, NumberedCallers(system));
  fs::remove(fault.LogDir / "INB2.HIS");
  fs::remove(fault.LogDir / "OUTB2.HIS");
  GiveTree(fault.Tree.DriveC, Nobody, NoGroup);
  GiveTree(fault.Tree.Home, Nobody, NoGroup);
  const std::string lastCallBefore = ReadFileBytes(fault.LastCall);

  const ChildResult check = RunVespera(CheckRun(fault.Run()));
  EXPECT_EQ(check.ExitCode, 0) << check.Out << check.Err;
  ASSERT_FALSE(LinesOf(check.Out).empty());
  EXPECT_EQ(LinesOf(check.Out).front(), "Runs as      : nobody (owner of C:\\RA)");
  EXPECT_EQ(LinesOf(check.Out).back(), "Result       : a run would end with \"All Done\"");

  const ChildResult root = RunVespera(fault.Run());
  EXPECT_EQ(root.ExitCode, 0) << root.Err;
  EXPECT_TRUE(root.Out.ends_with("All Done\n")) << root.Out;
  EXPECT_EQ(NotOwnedBy(fault.Tree.DriveC, Nobody), std::vector<std::string>{})
      << "entries of the tree that are not nobody's after the root run";
  EXPECT_TRUE(fs::exists(fault.LogDir / "INB2.HIS"));
  EXPECT_NE(ReadFileBytes(fault.LastCall), lastCallBefore) << "the import was made";
  for (const std::string& name : BulletinFiles()) {
    EXPECT_TRUE(ReadFileBytes(fault.Tree.TxtDir / name) == complete.at(name)) << name;
  }

  // The user's own run goes on where the root run left off.
  ChildRun own = fault.Run();
  own.Unprivileged = true;
  const ChildResult next = RunVespera(own);
  EXPECT_EQ(next.ExitCode, 0) << next.Err;
  EXPECT_EQ(next.Err, "");
  EXPECT_TRUE(next.Out.ends_with("All Done\n")) << next.Out;
  EXPECT_EQ(NotOwnedBy(fault.Tree.DriveC, Nobody), std::vector<std::string>{});
}

// The other ways a root run chooses its user: a user the host has no name
// for owns the tree (the run takes the RA directory's group and no other);
// VESPERA_USER names the user while root owns the RA directory itself;
// root owns the tree and the run stays root.
TEST(Identity, TheOwnerWithoutANameVesperaUserAndRootItself) {
  REQUIRE_ROOT();
  const FaultSystem system = IdentitySystem();
  const struct {
    const char* Name;
    uid_t Owner;  // of the tree below C:
    bool RaOfRoot;  // the RA directory itself stays root's
    const char* VesperaUser;
    std::string RunsAs;
  } cases[] = {
      {"nameless owner", Nameless, false, "", "4242 (owner of C:\\RA)"},
      {"VESPERA_USER", Nobody, true, "nobody", "nobody (VESPERA_USER)"},
      {"VESPERA_USER by number", Nobody, true, "65534", "nobody (VESPERA_USER)"},
      {"root's own tree", 0, true, "", "root (owner of C:\\RA)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FaultTree fault(TestName(), system);
    // Made by the run, as its user.
    fs::remove(fault.Tree.SysDir / "LASTCALL.BBS");
    GiveTree(fault.Tree.DriveC, c.Owner, c.Owner);
    if (c.RaOfRoot) {
      ASSERT_EQ(lchown(fault.Tree.RaDir.c_str(), 0, 0), 0);
    }
    ChildRun run = fault.Run();
    if (*c.VesperaUser != '\0') run.Env["VESPERA_USER"] = c.VesperaUser;
    const ChildResult check = RunVespera(CheckRun(run));
    ASSERT_FALSE(LinesOf(check.Out).empty()) << check.Err;
    EXPECT_EQ(LinesOf(check.Out).front(), "Runs as      : " + c.RunsAs);
    EXPECT_EQ(check.ExitCode, 0) << check.Out << check.Err;
    const ChildResult result = RunVespera(run);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(NotOwnedBy(fault.Tree.DriveC, c.Owner),
              c.RaOfRoot && c.Owner != 0 ? std::vector<std::string>{"RA"}
                                         : std::vector<std::string>{});
    EXPECT_EQ(StatusOf(fault.Tree.SysDir / "LASTCALL.BBS").st_uid, c.Owner);
  }
}

// A root run that cannot become its user stops with 70 before it reads or
// writes anything, whatever the rest of the tree is; the check, started as
// root, foretells the same stop and says why.
TEST(Identity, ARootRunThatCannotBecomeItsUserStopsWith70) {
  REQUIRE_ROOT();
  const struct {
    const char* Name;
    std::map<std::string, std::string> Env;  // over the tree's
    std::vector<std::string> Erased;
    std::vector<std::string> ErrLines;       // the run's
    std::string CheckRa;                     // the check's line about RA
    bool WithoutSetId = false;               // started without the right to switch
  } cases[] = {
      {"RA unset", {}, {"RA"}, {"Error : Cannot run as the owner of RA: RA environment variable not set"},
       "RA           : not set"},
      {"RA no directory", {{"RA", "C:\\NORA"}}, {},
       {"Error : Cannot run as the owner of C:\\NORA: directory doesn't exist", "Host path : {c}/NORA"},
       "RA           : C:\\NORA -> {c}/NORA (missing)"},
      {"drive unmapped", {}, {"VESPERA_DRIVE_C"},
       {"Error : Cannot run as the owner of C:\\RA: directory doesn't exist",
        "Drive C: is not mapped (set VESPERA_DRIVE_C)"},
       "RA           : C:\\RA -> Drive C: is not mapped (set VESPERA_DRIVE_C)"},
      {"VESPERA_USER unknown", {{"VESPERA_USER", "no-such-user-here"}}, {},
       {"Error : Cannot run as VESPERA_USER no-such-user-here: no such user"}, ""},
      {"no right to switch", {}, {},
       {"Error : Cannot run as nobody (owner of C:\\RA): initgroups failed (Operation not "
        "permitted)"},
       "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FaultTree fault(TestName(), FaultSystem{});
    GiveTree(fault.Tree.DriveC, Nobody, NoGroup);
    ChildRun run = fault.Run();
    for (const auto& [name, value] : c.Env) run.Env[name] = value;
    for (const std::string& name : c.Erased) run.Env.erase(name);
    const std::string drive = fault.Tree.DriveC.string();
    const auto filled = [&](std::string text) {
      const std::size_t at = text.find("{c}");
      if (at != std::string::npos) text.replace(at, 3, drive);
      return text;
    };
    const auto start = [&](const ChildRun& child) {
      if (!c.WithoutSetId) return RunVespera(child);
      ChildRun bounded = child;
      bounded.Args.insert(bounded.Args.begin(),
                          {"--bounding-set=-setuid,-setgid", "--", VesperaProgram()});
      return RunChild("setpriv", bounded);
    };
    const TreeSnapshot before = SnapshotOf(fault.Tree.Root, {"work"});

    const ChildResult check = start(CheckRun(run));
    EXPECT_EQ(check.ExitCode, 70) << check.Out << check.Err;
    const std::vector<std::string> lines = LinesOf(check.Out);
    ASSERT_FALSE(lines.empty()) << check.Err;
    EXPECT_EQ(lines.front(), "Runs as      : cannot switch: " + c.ErrLines.front().substr(8));
    if (!c.CheckRa.empty()) {
      ASSERT_GE(lines.size(), 3u);
      EXPECT_EQ(lines[1], filled(c.CheckRa));
    }
    EXPECT_EQ(lines.back(), "Result       : a run would stop with 70, \"" +
                                c.ErrLines.front().substr(8) + "\"");

    const ChildResult result = start(run);
    EXPECT_EQ(result.ExitCode, 70) << result.Err;
    std::string err;
    for (const std::string& line : c.ErrLines) err += filled(line) + "\n";
    EXPECT_EQ(result.Err, err);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(SnapshotOf(fault.Tree.Root, {"work"}), before) << "the stopped run wrote";
  }
}

// Bulletins that an earlier root run left (root's, mode 644) in a tree
// that is otherwise another user's: that user's run replaces them where it
// may write the text-files directory, each new one the user's with the old
// mode, and ends normally; where it may not, it ends with error 5 naming the
// directory, its owner and its mode (never a temporary), and changes
// nothing. The check, made as the same user, foretells either end.
TEST(Identity, AnotherUsersBulletinsAreReplacedWhereTheDirectoryMayBeWritten) {
  REQUIRE_ROOT();
  const FaultSystem system = IdentitySystem();
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName(), system);
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "the directory is the user's" : "the directory is root's");
    FaultTree fault(TestName() + (writable ? "_writable" : "_closed"), system);
    const ChildResult earlier = RunVespera(fault.Run());
    ASSERT_EQ(earlier.ExitCode, 0) << earlier.Err;
    for (const std::string& name : BulletinFiles()) {
      ASSERT_EQ(StatusOf(fault.Tree.TxtDir / name).st_uid, 0u) << name;
      fs::permissions(fault.Tree.TxtDir / name, fs::perms(0644));
      WriteFileBytes(fault.Tree.TxtDir / name, OldBytes(name));
    }
    // Everything but the bulletins (and, when closed, their directory) is
    // the user's.
    GiveTree(fault.Tree.DriveC, Nobody, NoGroup);
    GiveTree(fault.Tree.Home, Nobody, NoGroup);
    for (const std::string& name : BulletinFiles()) {
      ASSERT_EQ(lchown((fault.Tree.TxtDir / name).c_str(), 0, 0), 0);
    }
    if (!writable) {
      ASSERT_EQ(lchown(fault.Tree.TxtDir.c_str(), 0, 0), 0);
    }
    const std::string txt = fault.Tree.TxtDir.string();
    const std::string refusal = "Permission denied: directory of root:root, mode 755, not writable by nobody";
    ChildRun run = fault.Run();
    run.Unprivileged = true;
    const TreeSnapshot before = SnapshotOf(fault.Tree.Root, {"work"});

    const ChildResult check = RunVespera(CheckRun(run));
    EXPECT_EQ(check.Err, "");
    EXPECT_EQ(SnapshotOf(fault.Tree.Root, {"work"}), before) << "the check wrote";
    const std::vector<std::string> lines = LinesOf(check.Out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Runs as      : nobody");
    for (const std::string& name : BulletinFiles()) {
      EXPECT_EQ(WritesState(check.Out, name),
                writable ? "exists, of root:root: replaced as nobody's, mode 644 kept"
                         : "exists, cannot be replaced: " + refusal)
          << name;
    }

    const ChildResult result = RunVespera(run);
    if (writable) {
      EXPECT_EQ(check.ExitCode, 0) << check.Out;
      EXPECT_EQ(lines.back(), "Result       : a run would end with \"All Done\"");
      EXPECT_EQ(result.ExitCode, 0) << result.Err;
      EXPECT_TRUE(result.Out.ends_with("All Done\n")) << result.Out;
      for (const std::string& name : BulletinFiles()) {
        const struct stat info = StatusOf(fault.Tree.TxtDir / name);
        EXPECT_EQ(info.st_uid, Nobody) << name;
        EXPECT_EQ(info.st_mode & 07777, 0644u) << name;
        EXPECT_TRUE(ReadFileBytes(fault.Tree.TxtDir / name) == complete.at(name)) << name;
      }
    } else {
      const std::string file = "File : " + txt + " (" + refusal + ")";
      EXPECT_EQ(check.ExitCode, 255) << check.Out;
      EXPECT_EQ(lines.back(),
                "Result       : a run would fail with 255: Runtime Error 005, DOS Error - File "
                "Access Denied, " +
                    file);
      ExpectRunTimeError(result, "005", AccessDenied);
      EXPECT_TRUE(result.Err.ends_with(file + "\n")) << result.Err;
      EXPECT_EQ(SnapshotOf(fault.Tree.Root, {"work"}), before) << "the refused run wrote";
      for (const std::string& name : BulletinFiles()) {
        EXPECT_EQ(StatusOf(fault.Tree.TxtDir / name).st_uid, 0u) << name;
      }
    }
  }
}

// A set-up file that another user of the host wrote in a tree open to all:
// CONFIG.RA with its text-files directory set to a directory of root's
// elsewhere on the host. A root run works as the owner of the tree, so the
// file can send it only where that owner could write: the directory is
// refused, named with its owner and mode, and nothing is written there.
TEST(Identity, ASetUpFileOfAnotherUserSendsARootRunOnlyWhereTheOwnerMayWrite) {
  REQUIRE_ROOT();
  constexpr uid_t Planter = 65533;
  FaultTree fault(TestName(), IdentitySystem());
  GiveTree(fault.Tree.DriveC, Nobody, NoGroup);
  GiveTree(fault.Tree.Home, Nobody, NoGroup);
  fs::permissions(fault.Tree.RaDir, fs::perms(0777));
  const TempTree elsewhere("vespera-roots-own");
  ASSERT_EQ(StatusOf(elsewhere.Root).st_uid, 0u);
  const TreeSnapshot before = SnapshotOf(elsewhere.Root);

  // As the other user: CONFIG.RA replaced by one that names root's directory.
  RaConfigFields config = SampleRaConfig();
  config.TextFilesDir = elsewhere.Root.string() + "/";
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(Planter, Planter, Planter) != 0 ||
        setresuid(Planter, Planter, Planter) != 0) {
      _exit(99);
    }
    std::error_code error;
    fs::remove(fault.Tree.RaDir / "CONFIG.RA", error);
    WriteConfigRa(fault.Tree.RaDir, config);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user wrote no CONFIG.RA";
  ASSERT_EQ(StatusOf(fault.Tree.RaDir / "CONFIG.RA").st_uid, Planter);

  const ChildResult result = RunVespera(fault.Run());
  EXPECT_EQ(result.ExitCode, 255) << result.Out << result.Err;
  EXPECT_NE(result.Err.find("File : " + elsewhere.Root.string() +
                            " (Permission denied: directory of root:root, mode 755, not "
                            "writable by nobody)"),
            std::string::npos)
      << result.Err;
  EXPECT_TRUE(SnapshotOf(elsewhere.Root) == before) << "the run wrote in root's directory";
  EXPECT_EQ(NotOwnedBy(fault.Tree.DriveC, Nobody),
            std::vector<std::string>{"RA/CONFIG.RA"})
      << "entries of the tree the run left to another user than the tree's owner";
}

// What else the check asks as the run's user, each with the end a run then
// meets: a read-only bulletin, another user's bulletin in a sticky
// directory, LASTCALL.BBS to be made in a system directory the user may not
// write, a history of line 2 to be made in a log directory it may not, and
// a last-call file the import would write that it may not. Each run ends as
// its check foretold.
TEST(Identity, TheCheckForetellsEveryWriteARunWouldFailAt) {
  REQUIRE_ROOT();
  const FaultSystem system = IdentitySystem();
  const struct {
    const char* Name;
    void (*Make)(FaultTree&);
    int Code;
    std::string Line;  // a line of the check, {c} for drive C:'s directory
  } cases[] = {
      {"read-only bulletin",
       [](FaultTree& f) { fs::permissions(f.Tree.TxtDir / "INBOUND.ANS", fs::perms(0444)); }, 255,
       "Writes       : C:\\RA\\TXT\\INBOUND.ANS -> {c}/RA/TXT/INBOUND.ANS (exists, cannot be "
       "replaced: Permission denied: read-only file)"},
      {"sticky directory",
       [](FaultTree& f) {
         ASSERT_EQ(lchown(f.Tree.TxtDir.c_str(), 0, 0), 0);
         fs::permissions(f.Tree.TxtDir, fs::perms(01777));
         ASSERT_EQ(lchown((f.Tree.TxtDir / "FAXIN.ASC").c_str(), 0, 0), 0);
       },
       255,
       "Writes       : C:\\RA\\TXT\\FAXIN.ASC -> {c}/RA/TXT/FAXIN.ASC (exists, cannot be replaced: "
       "Operation not permitted: another user's file (root:root) in a directory with the sticky "
       "bit)"},
      {"LASTCALL.BBS in a closed directory",
       [](FaultTree& f) {
         fs::remove(f.Tree.SysDir / "LASTCALL.BBS");
         ASSERT_EQ(lchown(f.Tree.SysDir.c_str(), 0, 0), 0);
       },
       255,
       "Reads        : C:\\RA\\SYS\\LASTCALL.BBS -> {c}/RA/SYS/LASTCALL.BBS (missing, a run cannot "
       "create it: Permission denied: directory of root:root, mode 755, not writable by nobody)"},
      {"history in a closed directory",
       [](FaultTree& f) {
         fs::remove(f.LogDir / "OUTB2.HIS");
         ASSERT_EQ(lchown(f.LogDir.c_str(), 0, 0), 0);
       },
       25,
       "Reads        : C:\\FD\\LOG\\OUTB2.HIS -> {c}/FD/LOG/OUTB2.HIS (missing, a run cannot create "
       "it: Permission denied: directory of root:root, mode 755, not writable by nobody)"},
      {"last-call file of root",
       [](FaultTree& f) { ASSERT_EQ(lchown(f.LastCall.c_str(), 0, 0), 0); }, 23,
       "Imports into : C:\\FD\\LOG\\LASTC1.FD -> {c}/FD/LOG/LASTC1.FD (exists, cannot write: "
       "Permission denied), the last caller"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FaultTree fault(TestName(), system);
    GiveTree(fault.Tree.DriveC, Nobody, NoGroup);
    GiveTree(fault.Tree.Home, Nobody, NoGroup);
    c.Make(fault);
    ChildRun run = fault.Run();
    run.Unprivileged = true;
    const ChildResult check = RunVespera(CheckRun(run));
    EXPECT_EQ(check.ExitCode, c.Code) << check.Out << check.Err;
    std::string line = c.Line;
    line.replace(line.find("{c}"), 3, fault.Tree.DriveC.string());
    const std::vector<std::string> lines = LinesOf(check.Out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
        << "no line\n" << line << "\nin\n" << check.Out;
    const ChildResult result = RunVespera(run);
    EXPECT_EQ(result.ExitCode, c.Code) << result.Err;
    if (c.Code == 255) {
      const std::size_t file = lines.back().find("File : ");
      ASSERT_NE(file, std::string::npos) << lines.back();
      EXPECT_TRUE(result.Err.ends_with(lines.back().substr(file) + "\n"))
          << "the check foretold " << lines.back() << "\nthe run: " << result.Err;
    } else {
      EXPECT_TRUE(result.Err.starts_with("Error : ")) << result.Err;
      EXPECT_EQ(lines.back(), "Result       : a run would stop with " + std::to_string(c.Code) +
                                  ", \"" + result.Err.substr(8, result.Err.find('\n') - 8) + "\"");
    }
  }
}

}  // namespace
