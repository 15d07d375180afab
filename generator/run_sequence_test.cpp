#include "generator/run_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/host/account_names.h"
#include "common/host/run_user.h"
#include "generator/fatal_error.h"
#include "tests/support/drive_mapping.h"
#include "tests/support/file_bytes.h"
#include "tests/support/mailer_fixture.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

// A RemoteAccess system on drive C: (C:\RA with SYS and TXT), FrontDoor
// 2.1x in C:\FD with its log directory C:\FD\LOG, VESPERA.CTL in a home
// directory of its own; yesterday's callers bulletin in TXT.
struct RunTree {
  RunTree() {
    for (const fs::path& dir : {Sys(), Txt(), Log(), Home()}) fs::create_directories(dir);
    RaConfigFields config;
    config.SysopName = "Ada Sysop";
    config.SystemName = "The Night Owl BBS";
    config.SystemDir = "C:\\RA\\SYS";
    config.TextFilesDir = "C:\\RA\\TXT";
    WriteConfigRa(DriveC() / "RA", config);
    WriteMailerSetup(DriveC() / "FD", "FD21x", "C:\\FD\\LOG\\");
    WriteFileBytes(Txt() / "VESPERA.ASC", "yesterday's callers");
  }

  fs::path DriveC() const { return Temp.Root / "c"; }
  fs::path Sys() const { return DriveC() / "RA" / "SYS"; }
  fs::path Txt() const { return DriveC() / "RA" / "TXT"; }
  fs::path Log() const { return DriveC() / "FD" / "LOG"; }
  fs::path Home() const { return Temp.Root / "home"; }

  void Control(const std::string& text) const { WriteFileBytes(Home() / "VESPERA.CTL", text); }

  // The environment of a run on the tree without a mailer configured.
  RunEnvironment Env() const {
    RunEnvironment env;
    env.Vespera = Home().string();
    env.Ra = "C:\\RA";
    env.Fd = "C:\\FD";
    return env;
  }

  TempTree Temp{"vespera_run_sequence"};
  DriveMapping C{'C', DriveC()};
};

struct StopCase {
  const char* Name;
  // Changes the tree, the environment and the parameters of the run.
  std::function<void(const RunTree&, RunEnvironment&, std::vector<std::string>&)> Arrange;
  int Code;
  std::string FirstErrorLine;
  bool BulletinsEmptied;  // the stop comes after the bulletins were emptied
};

const std::string FrontDoor = "MailerSoftware FD21x\r\nSystemAddress 2:250/1\r\n";

// Every planned stop that a run can reach without another process: the run
// is made here, on the environment handed to it. The process environment
// names none of the tree's directories, so a step that read a variable of
// its own would stop elsewhere.
TEST(RunSequence, EachPlannedStopEndsTheRunWithItsCode) {
  using Args = std::vector<std::string>;
  const std::vector<StopCase> cases = {
      // A run started as root has no owner of RA to become without RA:
      // here it is told to stay the user it is.
      {"RA unset",
       [](const RunTree&, RunEnvironment& env, Args&) {
         env.Ra.clear();
         env.VesperaUser = UserNameOf(RunningUser());
       },
       1, "Error : RA environment variable not set", false},
      {"RA no directory",
       [](const RunTree&, RunEnvironment& env, Args&) {
         env.Ra = "c:\\nothere";
         env.VesperaUser = UserNameOf(RunningUser());
       },
       31, "Error : Directory C:\\NOTHERE doesn't exist", false},
      {"CONFIG.RA missing",
       [](const RunTree& t, RunEnvironment&, Args&) { fs::remove(t.DriveC() / "RA" / "CONFIG.RA"); },
       11, "Error : Cannot open C:\\RA\\CONFIG.RA", false},
      {"system directory missing",
       [](const RunTree& t, RunEnvironment&, Args&) { fs::remove_all(t.Sys()); }, 33,
       "Error : Directory C:\\RA\\SYS\\ doesn't exist", false},
      {"text-files directory missing",
       [](const RunTree& t, RunEnvironment&, Args&) {
         fs::rename(t.Txt(), t.DriveC() / "RA" / "OLD");
       },
       34, "Error : Directory C:\\RA\\TXT\\ doesn't exist", false},
      {"every emulation off",
       [](const RunTree&, RunEnvironment&, Args& args) {
         args = {"-NOASCII", "/noansi", "-NoAvatar"};
       },
       51, "Error : Cannot use -NOANSI, -NOASCII and -NOAVATAR", false},
      {"every bulletin off",
       [](const RunTree& t, RunEnvironment&, Args&) {
         t.Control(
             "ASC_Vespera No\r\nANS_Vespera No\r\nAVT_Vespera No\r\n"
             "ASC_InBound No\r\nANS_InBound No\r\nAVT_InBound No\r\n"
             "ASC_OutBound No\r\nANS_OutBound No\r\nAVT_OutBound No\r\n"
             "ASC_FaxIn No\r\nANS_FaxIn No\r\nAVT_FaxIn No\r\n");
       },
       52, "Error : Cannot disable all ASCII, ANSi and AVATAR bulletins", false},
      {"FD unset",
       [](const RunTree& t, RunEnvironment& env, Args&) {
         t.Control(FrontDoor);
         env.Fd.clear();
       },
       2, "Error : FD environment variable not set", true},
      {"IM unset",
       [](const RunTree& t, RunEnvironment&, Args&) {
         t.Control("MailerSoftware IM\r\nSystemAddress 2:250/1\r\n");
       },
       3, "Error : IM environment variable not set", true},
      {"FD no directory",
       [](const RunTree& t, RunEnvironment& env, Args&) {
         t.Control(FrontDoor);
         env.Fd = "C:\\NOFD";
       },
       32, "Error : Directory C:\\NOFD\\ doesn't exist", true},
      {"SETUP.FD missing",
       [](const RunTree& t, RunEnvironment&, Args&) {
         t.Control(FrontDoor);
         fs::remove(t.DriveC() / "FD" / "SETUP.FD");
       },
       12, "Error : Cannot open C:\\FD\\SETUP.FD", true},
      {"log directory missing",
       [](const RunTree& t, RunEnvironment&, Args&) {
         t.Control(FrontDoor);
         fs::remove_all(t.Log());
       },
       35, "Error : Directory C:\\FD\\LOG\\ doesn't exist", true},
  };
  const ScopedVariable ra("RA", "C:\\NOWHERE");
  const ScopedVariable fd("FD", std::nullopt);
  const ScopedVariable im("IM", "C:\\FD");
  const ScopedVariable vespera("VESPERA", std::nullopt);
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const RunTree tree;
    RunEnvironment env = tree.Env();
    std::vector<std::string> args;
    c.Arrange(tree, env, args);
    std::ostringstream progress;
    std::ostringstream errors;
    Console console = PlainConsole(progress, errors);
    EXPECT_EQ(RunOnConsole(console, env, args), c.Code) << progress.str() << errors.str();
    const std::string err = errors.str();
    EXPECT_EQ(err.substr(0, err.find('\n')), c.FirstErrorLine) << err;
    EXPECT_EQ(progress.str().find("All Done"), std::string::npos);
    const fs::path callers = fs::exists(tree.Txt()) ? tree.Txt() / "VESPERA.ASC"
                                                    : tree.DriveC() / "RA" / "OLD" / "VESPERA.ASC";
    EXPECT_EQ(ReadFileBytes(callers) != "yesterday's callers", c.BulletinsEmptied);
  }
}

// A run started as root that cannot tell whom to become stops with 70
// before it reads anything; a run of another user is not asked to become
// anyone, and goes on to the stops of RA.
TEST(RunSequence, ARunThatCannotBecomeItsUserStopsWith70) {
  const struct {
    const char* Name;
    std::string Ra;
    std::string VesperaUser;
    int RootCode;
    std::string RootError;
    int OtherCode;
  } cases[] = {
      {"RA unset", "", "", 70, "Error : Cannot run as the owner of RA: RA environment variable not set", 1},
      {"RA no directory", "c:\\nothere", "", 70,
       "Error : Cannot run as the owner of C:\\NOTHERE: directory doesn't exist", 31},
      {"VESPERA_USER unknown", "C:\\RA", "no-such-user-here", 70,
       "Error : Cannot run as VESPERA_USER no-such-user-here: no such user", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const RunTree tree;
    RunEnvironment env = tree.Env();
    env.Ra = c.Ra;
    env.VesperaUser = c.VesperaUser;
    std::ostringstream progress;
    std::ostringstream errors;
    Console console = PlainConsole(progress, errors);
    const int code = RunOnConsole(console, env, {});
    if (StartedAsRoot()) {
      EXPECT_EQ(code, c.RootCode) << errors.str();
      const std::string err = errors.str();
      EXPECT_EQ(err.substr(0, err.find('\n')), c.RootError);
      EXPECT_EQ(ReadFileBytes(tree.Txt() / "VESPERA.ASC"), "yesterday's callers");
    } else {
      EXPECT_EQ(code, c.OtherCode) << errors.str();
    }
  }
}

// The same tree with nothing wrong ends with "All Done": the stops above
// are the cases' own.
TEST(RunSequence, TheTreeOfTheStopsRunsToItsEnd) {
  const RunTree tree;
  tree.Control(FrontDoor);
  std::ostringstream progress;
  std::ostringstream errors;
  Console console = PlainConsole(progress, errors);
  EXPECT_EQ(RunOnConsole(console, tree.Env(), {}), 0) << progress.str() << errors.str();
  EXPECT_EQ(errors.str(), "");
  EXPECT_NE(progress.str().find("Processing FrontDoor History\nAll Done\n"), std::string::npos)
      << progress.str();
}

// What is wrong but stops nothing is told on the error stream, the run
// ending as it would have: the control file's mistakes and a drive
// variable in lower case; RA unset without a terminal points at the
// service's environment file that the run was given.
TEST(RunSequence, WarningsOnTheErrorStreamAndTheHintOfAnUnsetRa) {
  const RunTree tree;
  tree.Control(FrontDoor + "MailerSoftwre FD220\r\n");
  const ScopedVariable lower("VESPERA_DRIVE_d", "/srv/bbs/d");
  const ScopedVariable upper("VESPERA_DRIVE_D", std::nullopt);
  std::ostringstream progress;
  std::ostringstream errors;
  Console console = PlainConsole(progress, errors);
  EXPECT_EQ(RunOnConsole(console, tree.Env(), {}), 0) << errors.str();
  EXPECT_EQ(errors.str(),
            "Warning : VESPERA.CTL line 3: MailerSoftwre FD220 (unknown setting, ignored); see "
            "vespera --check\n"
            "Warning : VESPERA_DRIVE_d is set, but drive letters are upper case: set "
            "VESPERA_DRIVE_D\n");
  EXPECT_TRUE(progress.str().ends_with("All Done\n")) << progress.str();

  RunEnvironment env = tree.Env();
  env.Ra.clear();
  env.ServiceFile = (tree.Home() / "vespera").string();
  // The test's own user, so that a run started as root reaches the stop
  // about RA instead of the one of a user it cannot take from RA.
  env.VesperaUser = UserNameOf(RunningUser());
  std::ostringstream stopped;
  std::ostringstream stopErrors;
  Console stopConsole = PlainConsole(stopped, stopErrors);
  EXPECT_EQ(RunOnConsole(stopConsole, env, {}), RaNotSet);
  EXPECT_EQ(stopErrors.str(),
            "Warning : VESPERA.CTL line 3: MailerSoftwre FD220 (unknown setting, ignored); see "
            "vespera --check\n"
            "Warning : VESPERA_DRIVE_d is set, but drive letters are upper case: set "
            "VESPERA_DRIVE_D\n"
            "Error : RA environment variable not set\n"
            "See " + env.ServiceFile + " and vespera --check\n");
}

// The directories come from the environment handed to the run, BGFAX's
// among them: a fax log there is read although the process has no BGFAX.
TEST(RunSequence, TheFaxDirectoryIsTheOneOfTheRunsEnvironment) {
  const ScopedVariable bgfax("BGFAX", std::nullopt);
  const RunTree tree;
  fs::create_directories(tree.DriveC() / "BGFAX");
  WriteFileBytes(tree.DriveC() / "BGFAX" / "FAXIN.LOG", "");
  RunEnvironment env = tree.Env();
  env.Bgfax = "C:\\BGFAX";
  std::ostringstream progress;
  std::ostringstream errors;
  Console console = PlainConsole(progress, errors);
  EXPECT_EQ(RunOnConsole(console, env, {}), 0) << errors.str();
  EXPECT_NE(progress.str().find("Processing BGFAX Inbound call log\n"), std::string::npos)
      << progress.str();
}

// The sent-fax files of an earlier day start the run empty with the others,
// whether or not the run writes a sent-fax bulletin; a name switched off
// leaves its file alone.
TEST(RunSequence, TheSentFaxFilesStartTheRunEmptyUnlessSwitchedOff) {
  const struct {
    const char* Name;
    const char* Bgfax;
    bool SentLog;
  } cases[] = {
      {"BGFAX unset", "", false},
      {"no FAXOUT.LOG", "C:\\BGFAX", false},
      {"an empty FAXOUT.LOG", "C:\\BGFAX", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const RunTree tree;
    tree.Control("AVT_FaxOut No\r\n");
    fs::create_directories(tree.DriveC() / "BGFAX");
    if (c.SentLog) WriteFileBytes(tree.DriveC() / "BGFAX" / "FAXOUT.LOG", "");
    for (const char* name : {"FAXOUT.ASC", "FAXOUT.ANS", "FAXOUT.AVT"}) {
      WriteFileBytes(tree.Txt() / name, "Todays FAX's from an earlier day");
    }
    RunEnvironment env = tree.Env();
    env.Bgfax = c.Bgfax;
    std::ostringstream progress;
    std::ostringstream errors;
    Console console = PlainConsole(progress, errors);
    ASSERT_EQ(RunOnConsole(console, env, {}), 0) << errors.str();
    for (const char* name : {"FAXOUT.ASC", "FAXOUT.ANS"}) {
      const std::string bulletin = ReadFileBytes(tree.Txt() / name);
      EXPECT_EQ(bulletin.find("earlier day"), std::string::npos) << name;
      EXPECT_EQ(bulletin.empty(), !c.SentLog) << name;
    }
    EXPECT_EQ(ReadFileBytes(tree.Txt() / "FAXOUT.AVT"), "Todays FAX's from an earlier day");
  }
}

}  // namespace
