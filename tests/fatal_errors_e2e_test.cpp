// The planned stops, the help screen and the run-time failure report of the
// built generator, run as a child process on small RemoteAccess trees.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/bbs_tree.h"
#include "tests/support/test_name.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;

// Standard output of a run whose directories are all accepted; the tests that alter a directory
// call RemoteAccessLines with their own paths instead.
const std::string SetUpLines = RemoteAccessLines();

struct StopCase {
  const char* Name;
  int Code;
  const char* Err;
  std::string Out;
};

// GoogleTest builds a new fixture object for each test, so every test gets its own tree and may
// delete files or take permissions away without disturbing another. Runs inside one test do share
// the tree, and what one changes the next one sees.
class PlannedStops : public ::testing::Test {
 protected:
  void SetUp() override { Tree = MakeBbsTree(TestName()); }
  void TearDown() override { RemoveBbsTree(Tree); }

  // Both streams are compared whole, so an extra line or a missing newline fails. The checks are
  // EXPECT, not ASSERT: one mismatch still lets the other two be reported and the test go on to
  // its next run.
  void ExpectStop(const ChildRun& run, int code, const std::string& err, const std::string& out) {
    const ChildResult result = RunVespera(run);
    EXPECT_EQ(result.ExitCode, code);
    EXPECT_EQ(result.Err, err);
    EXPECT_EQ(result.Out, out);
  }

  BbsTree Tree;
};

// Made as a user who is not root: a run started as root without an RA
// directory has no user to become and stops with 70 (tests/identity_e2e_test).
TEST_F(PlannedStops, EnvironmentAndRemoteAccessDirectory) {
  ChildRun unset = BbsRun(Tree);
  unset.Unprivileged = true;
  unset.Env.erase("RA");
  ExpectStop(unset, 1, "Error : RA environment variable not set\n", "");

  ChildRun empty = BbsRun(Tree);
  empty.Unprivileged = true;
  empty.Env["RA"] = "";
  ExpectStop(empty, 1, "Error : RA environment variable not set\n", "");

  // The value as typed, upper-cased, without a backslash added.
  ChildRun missing = BbsRun(Tree);
  missing.Unprivileged = true;
  // Typed c:\nothere, the value must come back as C:\NOTHERE, and the host path must end in the
  // upper-cased name too.
  missing.Env["RA"] = "c:\\nothere";
  ExpectStop(missing, 31,
             "Error : Directory C:\\NOTHERE doesn't exist\nHost path : " +
                 (Tree.DriveC / "NOTHERE").string() + "\n",
             "");

  ChildRun noDrive = BbsRun(Tree);
  noDrive.Unprivileged = true;
  // With no host directory behind D: there is no host path to show, so the second line names the
  // variable that would map the drive. The exit code stays 31.
  noDrive.Env["RA"] = "D:\\RA";
  ExpectStop(noDrive, 31,
             "Error : Directory D:\\RA doesn't exist\n"
             "Drive D: is not mapped (set VESPERA_DRIVE_D)\n",
             "");
}

TEST_F(PlannedStops, ConfigRaMissingOrNotOpenable) {
  fs::remove(Tree.RaDir / "CONFIG.RA");
  const std::string hostLine = "Host path : " + (Tree.RaDir / "CONFIG.RA").string() + "\n";
  ExpectStop(BbsRun(Tree), 11, "Error : Cannot open C:\\RA\\CONFIG.RA\n" + hostLine, "");

  // A host path in RA works too, and shows upper-cased with the backslash.
  ChildRun hostPath = BbsRun(Tree);
  hostPath.Env["RA"] = Tree.RaDir.string();
  std::string shown;
  // Only a to z are shifted, for example 'a' (97) to 'A' (65); slashes, digits and bytes outside
  // ASCII pass unchanged. The host line keeps its own case, because it must name the real file.
  for (char ch : Tree.RaDir.string()) shown += (ch >= 'a' && ch <= 'z') ? char(ch - 32) : ch;
  ExpectStop(hostPath, 11, "Error : Cannot open " + shown + "\\CONFIG.RA\n" + hostLine, "");

  // The file is put back before its permissions go, so this run finds it but cannot open it: 21
  // instead of the 11 for a missing file.
  WriteConfigRa(Tree.RaDir, SampleRaConfig());
  fs::permissions(Tree.RaDir / "CONFIG.RA", fs::perms::none);
  ChildRun locked = BbsRun(Tree);
  // Root ignores permission bits and would open the file anyway, so the child has to run without
  // privileges.
  locked.Unprivileged = true;
  ExpectStop(locked, 21, "Error : Cannot open CONFIG.RA in share mode\n" + hostLine, "");
}

TEST_F(PlannedStops, RemoteAccessDirectoriesMissing) {
  RaConfigFields config = SampleRaConfig();
  // Given without a final backslash, the path is shown with one. The directory lines are already
  // on standard output when the check fails, unlike the stops above.
  config.SystemDir = "C:\\RA\\NOSYS";
  WriteConfigRa(Tree.RaDir, config);
  ExpectStop(BbsRun(Tree), 33,
             "Error : Directory C:\\RA\\NOSYS\\ doesn't exist\nHost path : " +
                 (Tree.RaDir / "NOSYS").string() + "\n",
             RemoteAccessLines("C:\\RA\\NOSYS\\", "C:\\RA\\TXT\\"));

  // Starting again from the sample restores the system directory, so only the text directory is
  // missing and 34 can come from nothing else.
  config = SampleRaConfig();
  config.TextFilesDir = "C:\\RA\\BULLETINS";
  WriteConfigRa(Tree.RaDir, config);
  ExpectStop(BbsRun(Tree), 34,
             "Error : Directory C:\\RA\\BULLETINS\\ doesn't exist\nHost path : " +
                 (Tree.RaDir / "BULLETINS").string() + "\n",
             RemoteAccessLines("C:\\RA\\SYS\\", "C:\\RA\\BULLETINS\\"));

  // An empty directory field names no directory.
  config = SampleRaConfig();
  // No backslash is added to an empty name, which leaves two spaces in a row in the expected
  // message.
  config.SystemDir = "";
  WriteConfigRa(Tree.RaDir, config);
  ExpectStop(BbsRun(Tree), 33,
             "Error : Directory  doesn't exist\nHost path : none (no directory named)\n",
             RemoteAccessLines("", "C:\\RA\\TXT\\"));
}

TEST_F(PlannedStops, LastCallBbsNotOpenable) {
  // The file must exist first, since fs::permissions throws on a missing path.
  WriteLastCallBbs(Tree.SysDir, {});
  fs::permissions(Tree.SysDir / "LASTCALL.BBS", fs::perms::none);
  // The unprivileged child has to write its bulletin files here before it gets as far as
  // LASTCALL.BBS.
  fs::permissions(Tree.TxtDir, fs::perms::all);
  ChildRun locked = BbsRun(Tree);
  locked.Unprivileged = true;
  ExpectStop(locked, 22, "Error : Cannot open LASTCALL.BBS in share mode\n",
             SetUpLines + "Processing RemoteAccess last callers\n");
  // The bulletin files were emptied before the stop.
  EXPECT_TRUE(fs::exists(Tree.TxtDir / "VESPERA.ASC"));
  EXPECT_EQ(fs::file_size(Tree.TxtDir / "VESPERA.ASC"), 0u);
}

TEST_F(PlannedStops, NothingToProduce) {
  const std::string allEmulationsOff = "Error : Cannot use -NOANSI, -NOASCII and -NOAVATAR\n";
  const std::string allBulletinsOff =
      "Error : Cannot disable all ASCII, ANSi and AVATAR bulletins\n";
  // Mixes both switch characters and upper, lower and mixed case, all of which must be accepted.
  ExpectStop(BbsRun(Tree, {"-NOASCII", "/noansi", "-NoAvatar"}), 51, allEmulationsOff, "");

  // No, Off and False must all switch an emulation off.
  WriteControlFile(Tree, "ASCII No\nANSi Off\nAVATAR False\n");
  ExpectStop(BbsRun(Tree), 51, allEmulationsOff, "");

  // Only fax names left: the emulations go off with the caller and mail names.
  const std::string noCallersOrMail =
      "ASC_Vespera No\nANS_Vespera No\nAVT_Vespera No\n"
      "ASC_InBound No\nANS_InBound No\nAVT_InBound No\n"
      "ASC_OutBound No\nANS_OutBound No\nAVT_OutBound No\n";
  WriteControlFile(Tree, noCallersOrMail);
  ExpectStop(BbsRun(Tree), 51, allEmulationsOff, "");

  // Nine names off gave 51; with the three fax names all twelve are off and the code becomes 52,
  // so the check for no bulletins at all takes precedence over the one for emulations.
  WriteControlFile(Tree, noCallersOrMail + "ASC_FaxIn No\nANS_FaxIn No\nAVT_FaxIn No\n");
  ExpectStop(BbsRun(Tree), 52, allBulletinsOff, "");
  // Nothing was touched.
  EXPECT_TRUE(fs::is_empty(Tree.TxtDir));
  // Checked once after all four runs, so a file left by any of them would show.
  EXPECT_FALSE(fs::exists(Tree.SysDir / "LASTCALL.BBS"));
}

TEST_F(PlannedStops, HelpShowsTheSwitchesAndEndsWithZero) {
  const std::string help =
      "A Todays Calls Bulletin Generator For RemoteAccess/FD/IM\n"
      "\n"
      "Usage: VESPERA [Options]\n"
      "\n"
      "[Options]                             (Case Insensitive)\n"
      "  -? -HELP           Display this help screen\n"
      "  -SYSOP             Include the Sysop in the Bulletin\n"
      "  -HANDLES           Use user handles in the Bulletin\n"
      "  -HIDDEN            Include HIDDEN Users in Bulletin\n"
      "  -NOASCII           Do not produce an ASCII Bulletin\n"
      "  -NOANSI            Do not produce an ANSi Bulletin\n"
      "  -NOAVATAR          Do not produce an AVATAR Bulletin\n";
  // Help must win wherever it stands, even after three switches that would otherwise stop with 51.
  // The first list spells out its type because the loop cannot deduce one from bare braces.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-?"}, {"/help"}, {"-NOASCII", "-Help", "-NOANSI"},
        {"-NOASCII", "-NOANSI", "-NOAVATAR", "/?"}}) {
    ChildRun run = BbsRun(Tree, args);
    // Without RA an ordinary run stops with 1, so a 0 here shows that help is handled before the
    // environment is checked.
    run.Env.clear();  // the help needs nothing else
    ExpectStop(run, 0, "", help);
  }
  EXPECT_TRUE(fs::is_empty(Tree.TxtDir));
}

// Group 1 is the error number, padded to three digits. The address is checked by shape only, so a
// changed location does not break the tests.
const std::regex RuntimeLine("Runtime Error : ([0-9]{3}) at [0-9A-F]{4}:[0-9A-F]{4}\n");

class RunTimeFailures : public PlannedStops {};

TEST_F(RunTimeFailures, AShortConfigRaIsReportedAndEndsWith255) {
  WriteFileBytes(Tree.RaDir / "CONFIG.RA", std::string(6330, '\0'));
  const ChildResult first = RunVespera(BbsRun(Tree));
  EXPECT_EQ(first.ExitCode, 255);
  EXPECT_EQ(first.Out, "");
  const std::size_t lineEnd = first.Err.find('\n');
  // Must end the test: npos + 1 wraps to 0, and the substr calls below would then split the text
  // wrongly.
  ASSERT_NE(lineEnd, std::string::npos) << first.Err;
  std::smatch match;
  // Kept in a named string because the match results point into it.
  const std::string runtime = first.Err.substr(0, lineEnd + 1);
  ASSERT_TRUE(std::regex_match(runtime, match, RuntimeLine)) << runtime;
  EXPECT_EQ(match[1], "100");
  EXPECT_EQ(first.Err.substr(lineEnd + 1),
            "Error Description : I/O Error - Disk read error, read past EOF on Typed File\n"
            "File : " + (Tree.RaDir / "CONFIG.RA").string() + " (the file ends inside a record)\n");
  // The same failure always shows the same location.
  EXPECT_EQ(RunVespera(BbsRun(Tree)).Err, first.Err);
}

TEST_F(RunTimeFailures, ABulletinThatCannotBeWrittenIsReportedAndEndsWith255) {
  // A directory under the bulletin's name blocks the file even for root, so this run needs no
  // unprivileged child.
  fs::create_directories(Tree.TxtDir / "VESPERA.ANS");
  const ChildResult result = RunVespera(BbsRun(Tree));
  EXPECT_EQ(result.ExitCode, 255);
  EXPECT_EQ(result.Out, SetUpLines);
  const std::size_t lineEnd = result.Err.find('\n');
  ASSERT_NE(lineEnd, std::string::npos) << result.Err;
  std::smatch match;
  const std::string runtime = result.Err.substr(0, lineEnd + 1);
  ASSERT_TRUE(std::regex_match(runtime, match, RuntimeLine)) << runtime;
  EXPECT_EQ(match[1], "005");
  EXPECT_EQ(result.Err.substr(lineEnd + 1),
            "Error Description : DOS Error - File Access Denied\n"
            "File : " + (Tree.TxtDir / "VESPERA.ANS").string() + " (Is a directory)\n");
  // A run-time failure puts no bulletin in place: the one staged empty
  // before it was dropped with its temporary, none after it was begun.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Tree.TxtDir)) {
    names.push_back(entry.path().filename().string());
  }
  // The whole listing is compared, so a leftover temporary or a VESPERA.ASC, which the
  // LASTCALL.BBS stop does leave behind, would fail here. With one expected entry the iteration
  // order does not matter.
  EXPECT_EQ(names, std::vector<std::string>{"VESPERA.ANS"});
}

}  // namespace
