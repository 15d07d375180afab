// vespera --check on whole systems, run as a child process: it foresees the
// end of a run (All Done or the planned stop, with its code), lists what a
// run would read and write, and writes nothing at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "generator/fatal_error.h"
#include "tests/support/fault_tree.h"
#include "tests/support/held_lock.h"
#include "tests/support/mailer_fixture.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/test_name.h"
#include "tests/support/tree_snapshot.h"
#include "tests/support/unprivileged.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;

// The run is taken by value, so the option goes into a copy. The caller can pass the same ChildRun
// to RunVespera afterwards and get the real run with the same arguments and environment. "--check"
// goes in front of the arguments a case has set.
ChildResult CheckOf(ChildRun run) {
  run.Args.insert(run.Args.begin(), "--check");
  return RunVespera(run);
}

// Everything of the tree but the current directory of the child, where its
// output is caught; that directory must be left empty.
TreeSnapshot SnapshotOfSystem(const FaultTree& fault) {
  return SnapshotOf(fault.Tree.Root, {"work"});
}

// A newline at the end of the text adds no empty last line, so back() is the last line printed.
// Empty text gives an empty vector, which callers must rule out before they use back().
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The host paths of the report's lines with the label.
std::set<std::string> HostPathsOf(const std::string& report, const std::string& label) {
  std::set<std::string> paths;
  std::string start = label;
  // The label is brought to the report's column width: "Writes" gets six spaces, while "Imports
  // into" already fills the 12. With the colon in the prefix, a line of another label cannot
  // match.
  start.resize(12, ' ');
  start += " : ";
  for (const std::string& line : LinesOf(report)) {
    if (!line.starts_with(start)) continue;
    const std::size_t arrow = line.find(" -> ");
    // The state is searched for from the end, so a " (" within a host path does not cut the path
    // short.
    const std::size_t state = line.rfind(" (");
    // A line with the label but without an arrow followed by a state is passed over, not reported
    // as an error.
    if (arrow == std::string::npos || state == std::string::npos || state < arrow) continue;
    // The 4 is the length of " -> ". In "Writes       : X -> /t/A (exists)" the arrow is at 16 and
    // the state at 24, so the 4 characters from 20 are taken: "/t/A". The set drops order and
    // repeats.
    paths.insert(line.substr(arrow + 4, state - arrow - 4));
  }
  return paths;
}

// The files below dir whose entry a run created, removed or changed.
std::set<std::string> ChangedFiles(const fs::path& dir, const TreeSnapshot& before,
                                   const TreeSnapshot& after) {
  std::set<std::string> changed;
  // This pass finds entries that are new or differ. It cannot see a removed one, which is in the
  // older snapshot only; the second loop finds those.
  for (const auto& [path, entry] : after) {
    const auto old = before.find(path);
    if (old == before.end() || old->second != entry) changed.insert(path);
  }
  for (const auto& [path, entry] : before) {
    if (!after.contains(path)) changed.insert(path);
  }
  std::set<std::string> files;
  for (const std::string& path : changed) {
    const fs::path full = dir / path;
    // The disk is asked as it is now, so call this before anything else touches the tree.
    // Directories are dropped because the report's lines are compared as files; a removed path is
    // no directory any more and stays in the result.
    if (!fs::is_directory(full)) files.insert(full.string());
  }
  return files;
}

// Whom a check on a tree of the tests' own says it runs as: root stays root
// in a tree that root owns.
std::string RunsAsOnTheTree() {
  return geteuid() == 0 ? "root (owner of C:\\RA)" : TestUserName();
}

// Needed where the child runs unprivileged and has to write bulletins before it stops. It opens
// the directory and its direct entries, and does not go down into subdirectories.
void OpenToEveryone(const fs::path& dir) {
  fs::permissions(dir, fs::perms::all);
  for (const auto& entry : fs::directory_iterator(dir)) {
    fs::permissions(entry.path(), fs::perms::all);
  }
}

// Two mailer nodes give two pairs of history files, INB1/OUTB1 and INB2/OUTB2, and the fax import
// adds a second file to the "Imports into" lines.
const FaultSystem TwoLines{.Mailer = "FD220", .MailerNodes = 2, .FaxImport = true};

TEST(Check, OnAWholeSystemForeseesAllDoneAndWritesNothing) {
  const FaultTree fault(TestName(), TwoLines);
  const TreeSnapshot before = SnapshotOfSystem(fault);
  const ChildResult check = CheckOf(fault.Run());
  EXPECT_EQ(check.ExitCode, 0) << check.Err;
  EXPECT_EQ(check.Err, "");
  EXPECT_EQ(SnapshotOfSystem(fault), before);
  EXPECT_TRUE(fs::is_empty(fault.Tree.Work));
  const std::string c = fault.Tree.DriveC.string();
  const std::vector<std::string> lines = LinesOf(check.Out);
  const std::vector<std::string> expected = {
      "Runs as      : " + RunsAsOnTheTree(),
      "Control file : " + fault.Tree.Home.string() + "/VESPERA.CTL",
      "RA           : C:\\RA\\ -> " + c + "/RA (exists)",
      "Reads        : C:\\RA\\CONFIG.RA -> " + c + "/RA/CONFIG.RA (exists)",
      "System Path  : C:\\RA\\SYS\\ -> " + c + "/RA/SYS (exists)",
      "TextFiles    : C:\\RA\\TXT\\ -> " + c + "/RA/TXT (exists)",
      "Writes in    : C:\\RA\\TXT\\ -> " + c + "/RA/TXT (a run may make and rename its bulletins here)",
      "Run lock     : free",
      "Reads        : C:\\RA\\SYS\\LASTCALL.BBS -> " + c + "/RA/SYS/LASTCALL.BBS (exists)",
      "BGFAX        : C:\\BGFAX\\ -> " + c + "/BGFAX (exists)",
      "Reads        : C:\\BGFAX\\FAXIN.LOG -> " + c + "/BGFAX/FAXIN.LOG (exists)",
      "Reads        : C:\\BGFAX\\FAXOUT.LOG -> " + c + "/BGFAX/FAXOUT.LOG (exists)",
      "FD           : C:\\FD\\ -> " + c + "/FD (exists)",
      "Reads        : C:\\FD\\SETUP.FD -> " + c + "/FD/SETUP.FD (exists)",
      "Mailer log   : C:\\FD\\LOG\\ -> " + c + "/FD/LOG (exists)",
      "Reads        : C:\\FD\\LOG\\INB1.HIS -> " + c + "/FD/LOG/INB1.HIS (exists)",
      "Reads        : C:\\FD\\LOG\\OUTB1.HIS -> " + c + "/FD/LOG/OUTB1.HIS (exists)",
      "Reads        : C:\\FD\\LOG\\INB2.HIS -> " + c + "/FD/LOG/INB2.HIS (exists)",
      "Reads        : C:\\FD\\LOG\\OUTB2.HIS -> " + c + "/FD/LOG/OUTB2.HIS (exists)",
  };
  ASSERT_GE(lines.size(), expected.size() + 1) << check.Out;
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
  std::set<std::string> writes;
  for (const std::string& name : BulletinFiles()) writes.insert(c + "/RA/TXT/" + name);
  EXPECT_EQ(HostPathsOf(check.Out, "Writes"), writes);
  // The callers of the fixture all called on line 1, as did the fax (one
  // line per node, so TASK names none and the fax goes to line 1's files).
  EXPECT_EQ(HostPathsOf(check.Out, "Imports into"),
            (std::set<std::string>{c + "/FD/LOG/LASTC1.FD", c + "/FD/LOG/INB1.HIS"}));
  EXPECT_EQ(lines.back(), "Result       : a run would end with \"All Done\"");
}

// Another run holding the text-files directory is told: a run started now
// would wait for it, and stop with 60 if it went on holding it.
TEST(Check, TellsOfAnotherRunInProgress) {
  const FaultTree fault(TestName(), TwoLines);
  // The lock is taken before the first snapshot, so anything that taking it leaves in the tree is
  // in both snapshots. It has to be held until the check has ended.
  const HeldLock other(fault.Tree.TxtDir);
  // Without the lock the report would rightly say "free", and the failure further down would point
  // at the wrong cause.
  ASSERT_TRUE(other.Held);
  const TreeSnapshot before = SnapshotOfSystem(fault);
  const ChildResult check = CheckOf(fault.Run());
  // A held lock is reported but does not alter the check's own exit code, which stays 0 and not
  // 60.
  EXPECT_EQ(check.ExitCode, 0) << check.Err;
  EXPECT_EQ(SnapshotOfSystem(fault), before);
  const std::vector<std::string> lines = LinesOf(check.Out);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Run lock     : held by another run: a run waits up to 60 seconds for it, "
                      "then stops with 60, \"Another run of Vespera is in progress\""),
            lines.end())
      << check.Out;
}

// A MailerNodes that a run does not take as written is told with the value
// the run takes; 255 is taken as it stands.
TEST(Check, TellsOfAMailerNodesOutsideItsRange) {
  // 300 is cut to the upper bound of 255. 40000 does not fit a signed 16-bit number and becomes
  // 40000 - 65536 = -25536, which is then raised to the lower bound of 1; the line quotes the
  // value after the wrap, not the one written.
  const struct {
    int Written;
    std::string Line;  // empty: no line
  } cases[] = {
      {255, ""},
      {300, "MailerNodes  : 300 is taken as 255 (lines 1 to 255)"},
      {40000, "MailerNodes  : -25536 is taken as 1 (lines 1 to 255)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Written);
    const FaultTree fault(TestName(), FaultSystem{.MailerNodes = c.Written});
    const ChildResult check = CheckOf(fault.Run());
    EXPECT_EQ(check.ExitCode, 0) << check.Err;
    const std::vector<std::string> lines = LinesOf(check.Out);
    const auto found = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.starts_with("MailerNodes ");
    });
    if (c.Line.empty()) {
      EXPECT_EQ(found, lines.end()) << check.Out;
    } else {
      // This has to be an ASSERT, since the next statement dereferences the iterator. The one
      // after it does the same for begin(), before the element in front is read.
      ASSERT_NE(found, lines.end()) << check.Out;
      EXPECT_EQ(*found, c.Line);
      // Told right after the mailer's log directory.
      ASSERT_NE(found, lines.begin());
      EXPECT_TRUE(found[-1].starts_with("Mailer log   : ")) << check.Out;
    }
  }
}

// What the check lists as written is what the run then writes: every
// bulletin file it changes, every file an import changes, nothing else.
TEST(Check, ListsWhatTheRunThenWrites) {
  // Control is added to the control file and Args go on the command line, so the cases cover both
  // ways of choosing what is written.
  const struct {
    const char* Name;
    std::string Control;
    std::vector<std::string> Args;
  } cases[] = {
      {"every bulletin", "", {}},
      {"flavours and names off",
       "ASC_Vespera No\nANS_InBound CALLERS.ANS\nAVT_FaxOut Off\nAVT_FaxIn No\n",
       {"-NOAVATAR"}},
      {"one name for all ASCII bulletins", "ASC_Bulletin ALL.ASC\n", {"-SYSOP"}},
      {"no import", "RA_To_Mailer_Import No\n", {}},
  };
  for (const auto& c : cases) {
    // The address difference is the index of the case, so the third case gets a tree whose name
    // ends in "_2".
    const FaultTree fault(TestName() + "_" + std::to_string(&c - cases), FaultSystem{});
    // The lines are appended, so the settings the fixture wrote stay in force beside those of the
    // case.
    WriteFileBytes(fault.Tree.Home / "VESPERA.CTL",
                   ReadFileBytes(fault.Tree.Home / "VESPERA.CTL") + c.Control);
    ChildRun run = fault.Run();
    run.Args = c.Args;
    const TreeSnapshot before = SnapshotOfSystem(fault);
    const ChildResult check = CheckOf(run);
    ASSERT_EQ(check.ExitCode, 0) << c.Name << check.Out << check.Err;
    // If the check had changed the tree, the run below would start from another state than the one
    // the check reported on, so the test ends here.
    ASSERT_EQ(SnapshotOfSystem(fault), before) << c.Name;

    // These baselines are taken between the check and the run, one for each directory, so that
    // bulletins and imports can each be compared with their own label.
    const TreeSnapshot bulletinsBefore = SnapshotOf(fault.Tree.TxtDir);
    const TreeSnapshot logBefore = SnapshotOf(fault.LogDir);
    const ChildResult result = RunVespera(run);
    ASSERT_EQ(result.ExitCode, 0) << c.Name << result.Err;
    EXPECT_EQ(HostPathsOf(check.Out, "Writes"),
              ChangedFiles(fault.Tree.TxtDir, bulletinsBefore, SnapshotOf(fault.Tree.TxtDir)))
        << c.Name;
    EXPECT_EQ(HostPathsOf(check.Out, "Imports into"),
              ChangedFiles(fault.LogDir, logBefore, SnapshotOf(fault.LogDir)))
        << c.Name;
  }
}

// Make spoils either the files of the tree or the child's arguments and environment, hence both
// references. Code is the exit code expected of the check and of the run alike.
struct StopCase {
  const char* Name;
  int Code;
  std::function<void(FaultTree&, ChildRun&)> Make;
};

// Everything but the two directories keeps its sample value, so a case can point one of them at a
// missing place and leave the other valid, which tells stop 33 from stop 34.
RaConfigFields ConfigWith(const std::string& systemDir, const std::string& textFiles) {
  RaConfigFields config = SampleRaConfig();
  config.SystemDir = systemDir;
  config.TextFilesDir = textFiles;
  return config;
}

// The check ends with the code the run then ends with, says which stop it
// is, lists the bulletins the run writes before it stops, and writes
// nothing.
TEST(Check, ForeseesThePlannedStopOfTheRun) {
  const StopCase cases[] = {
      {"all bulletins off", 52,
       [](FaultTree& f, ChildRun&) {
         std::string names;
         for (const char* base : {"Vespera", "InBound", "OutBound", "FaxIn"}) {
           for (const char* flavour : {"ASC_", "ANS_", "AVT_"}) {
             names += std::string(flavour) + base + " No\n";
           }
         }
         WriteControlFile(f.Tree, names);
       }},
      {"all flavours off", 51,
       [](FaultTree&, ChildRun& run) { run.Args = {"-NOASCII", "/noansi", "-NoAvatar"}; }},
      // As a user who is not root: a run started as root without an RA
      // directory has no user to become (tests/identity_e2e_test).
      {"RA unset", 1,
       [](FaultTree&, ChildRun& run) {
         run.Env.erase("RA");
         run.Unprivileged = true;
       }},
      {"RA missing", 31,
       [](FaultTree&, ChildRun& run) {
         run.Env["RA"] = "C:\\NORA";
         run.Unprivileged = true;
       }},
      {"drive not mapped", 31,
       [](FaultTree&, ChildRun& run) {
         run.Env.erase("VESPERA_DRIVE_C");
         run.Unprivileged = true;
       }},
      {"no CONFIG.RA", 11, [](FaultTree& f, ChildRun&) { fs::remove(f.Tree.RaDir / "CONFIG.RA"); }},
      {"CONFIG.RA unreadable", 21,
       [](FaultTree& f, ChildRun& run) {
         fs::permissions(f.Tree.RaDir / "CONFIG.RA", fs::perms::none);
         run.Unprivileged = true;
       }},
      {"no system directory", 33,
       [](FaultTree& f, ChildRun&) {
         WriteConfigRa(f.Tree.RaDir, ConfigWith("C:\\RA\\NOSYS", "C:\\RA\\TXT"));
       }},
      {"no text-files directory", 34,
       [](FaultTree& f, ChildRun&) {
         WriteConfigRa(f.Tree.RaDir, ConfigWith("C:\\RA\\SYS", "C:\\RA\\NOTXT"));
       }},
      {"LASTCALL.BBS unreadable", 22,
       [](FaultTree& f, ChildRun& run) {
         fs::permissions(f.Tree.SysDir / "LASTCALL.BBS", fs::perms::none);
         OpenToEveryone(f.Tree.TxtDir);
         run.Unprivileged = true;
       }},
      {"FD unset", 2, [](FaultTree&, ChildRun& run) { run.Env.erase("FD"); }},
      {"IM unset", 3,
       [](FaultTree& f, ChildRun&) {
         WriteFileBytes(f.Tree.Home / "VESPERA.CTL", "MailerSoftware IM\r\n");
       }},
      {"FD missing", 32, [](FaultTree&, ChildRun& run) { run.Env["FD"] = "C:\\NOFD"; }},
      {"no SETUP.FD", 12, [](FaultTree& f, ChildRun&) { fs::remove(f.FdDir / "SETUP.FD"); }},
      {"no log directory", 35,
       [](FaultTree& f, ChildRun&) { WriteMailerSetup(f.FdDir, "FD21x", "C:\\FD\\NOLOG\\"); }},
      {"inbound history unreadable", 24,
       [](FaultTree& f, ChildRun& run) {
         fs::permissions(f.Inbound, fs::perms::none);
         OpenToEveryone(f.Tree.TxtDir);
         run.Unprivileged = true;
       }},
      {"outbound history unreadable", 25,
       [](FaultTree& f, ChildRun& run) {
         fs::permissions(f.Outbound, fs::perms::none);
         OpenToEveryone(f.Tree.TxtDir);
         run.Unprivileged = true;
       }},
      {"nothing amiss", 0, [](FaultTree&, ChildRun&) {}},
  };
  for (const StopCase& c : cases) {
    FaultTree fault(TestName() + "_" + std::to_string(c.Code), FaultSystem{});
    ChildRun run = fault.Run();
    c.Make(fault, run);
    const TreeSnapshot before = SnapshotOfSystem(fault);
    const ChildResult check = CheckOf(run);
    EXPECT_EQ(check.ExitCode, c.Code) << c.Name << "\n" << check.Out << check.Err;
    EXPECT_EQ(check.Err, "") << c.Name;
    EXPECT_EQ(SnapshotOfSystem(fault), before) << c.Name << ": the check wrote";
    const std::vector<std::string> lines = LinesOf(check.Out);
    ASSERT_FALSE(lines.empty()) << c.Name;
    if (c.Code != 0) {
      EXPECT_TRUE(lines.back().starts_with("Result       : a run would stop with " +
                                           std::to_string(c.Code) + ", \""))
          << c.Name << ": " << lines.back();
    }
    const TreeSnapshot bulletinsBefore = SnapshotOf(fault.Tree.TxtDir);
    const ChildResult result = RunVespera(run);
    EXPECT_EQ(result.ExitCode, c.Code) << c.Name << ": the run\n" << result.Err;
    // What the run wrote before it stopped is what the check listed.
    EXPECT_EQ(HostPathsOf(check.Out, "Writes"),
              ChangedFiles(fault.Tree.TxtDir, bulletinsBefore, SnapshotOf(fault.Tree.TxtDir)))
        << c.Name;
    if (c.Code != 0) {
      // The run's message is the one the check quoted.
      const std::string message = result.Err.substr(8, result.Err.find('\n') - 8);
      EXPECT_TRUE(result.Err.starts_with("Error : ")) << c.Name << result.Err;
      EXPECT_EQ(lines.back(), "Result       : a run would stop with " + std::to_string(c.Code) +
                                  ", \"" + message + "\"")
          << c.Name;
    }
  }
}

}  // namespace
