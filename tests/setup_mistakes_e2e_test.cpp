// The mistakes of a sysop setting up from the manual pages and running from
// cron (no terminal, only the documented variables, another current
// directory), each with the line that tells it: vespera --check tells it and
// changes no file; the run tells it too, as a stop's second line, as an
// ignored option or as a warning on standard error, and ends as it always
// did.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/bbs_tree.h"
#include "tests/support/param_name.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/test_name.h"
#include "tests/support/tree_snapshot.h"
#include "tests/support/unprivileged.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;

struct Mistake {
  const char* Name;
  std::function<void(BbsTree&, ChildRun&)> Make;
  // Lines the check writes (on either stream), and its exit code. "{root}",
  // "{home}" and "{bin}" stand for the tree, its control-file directory and
  // the directory of the program, "{not found}" for what the check says
  // when the program's directory holds no VESPERA.CTL.
  std::vector<std::string> CheckLines;
  int CheckCode;
  // Lines the run writes, and its exit code.
  std::vector<std::string> RunLines;
  int RunCode;
  // The warnings the run writes on standard error, all of them.
  std::vector<std::string> RunWarnings = {};
};

void PrintTo(const Mistake& mistake, std::ostream* out) { *out << mistake.Name; }

std::string Filled(std::string text, const BbsTree& tree) {
  // canonical resolves links and throws if the directory does not exist, so "{bin}" becomes an
  // absolute path without symbolic links.
  const fs::path bin = fs::canonical(fs::path(VesperaProgram()).parent_path());
  // Whether a control file lies beside the program depends on the build directory, so the expected
  // ending is decided here at run time and the row holds in both cases.
  const std::string notFound =
      fs::exists(bin / "VESPERA.CTL") ? "" : " not found, the defaults apply";
  for (const auto& [name, value] :
       {std::pair<std::string, std::string>{"{root}", tree.Root.string()},
        {"{home}", tree.Home.string()},
        {"{bin}", bin.string()},
        {"{not found}", notFound}}) {
    // Goes on behind the inserted value, so a value that contained its own placeholder could not
    // loop for ever. With root "/tmp/x", "{root}/RA" becomes "/tmp/x/RA" and the search resumes at
    // index 6.
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
      text.replace(at, name.size(), value);
      at += value.size();
    }
  }
  return text;
}

// Looks for a whole line, not a part of one, in either stream. Neither the order of lines nor the
// stream that carried them is checked.
bool HasLine(const ChildResult& result, const std::string& line) {
  for (const std::string* stream : {&result.Out, &result.Err}) {
    std::istringstream in(*stream);
    for (std::string each; std::getline(in, each);) {
      if (each == line) return true;
    }
  }
  return false;
}

void Control(BbsTree& tree, const std::string& lines) { WriteControlFile(tree, lines); }

// These strings are built in the order they stand here, and the next one and the table copy from
// them, so they must stay above their users.
const std::string DriveCNotMapped = "Drive C: is not mapped (set VESPERA_DRIVE_C)";
const std::string RaNotMapped = "RA           : C:\\RA -> " + DriveCNotMapped;
const std::string RaStop = "Result       : a run would stop with 31, \"Directory C:\\RA doesn't exist\"";

const Mistake Mistakes[] = {
    // The mistakes that hide the RA directory, made by a user who is not
    // root: a run started as root then has no owner of RA to become, and
    // stops with 70 (tests/identity_e2e_test).
    {"VESPERA_DRIVE_C unset",
     [](BbsTree&, ChildRun& run) {
       run.Env.erase("VESPERA_DRIVE_C");
       run.Unprivileged = true;
     },
     {RaNotMapped, RaStop}, 31,
     {"Error : Directory C:\\RA doesn't exist", DriveCNotMapped}, 31},
    {"VESPERA_DRIVE_C one level too high",
     [](BbsTree& tree, ChildRun& run) {
       run.Env["VESPERA_DRIVE_C"] = tree.Root.string();
       run.Unprivileged = true;
     },
     {"RA           : C:\\RA -> {root}/RA (missing)", RaStop}, 31,
     {"Error : Directory C:\\RA doesn't exist", "Host path : {root}/RA"}, 31},
    {"VESPERA_DRIVE_c misspelt",
     [](BbsTree& tree, ChildRun& run) {
       run.Env.erase("VESPERA_DRIVE_C");
       run.Env["VESPERA_DRIVE_c"] = tree.DriveC.string();
       run.Unprivileged = true;
     },
     {RaNotMapped,
      "Note         : VESPERA_DRIVE_c is set, but drive letters are upper case: set "
      "VESPERA_DRIVE_C",
      RaStop},
     31, {"Error : Directory C:\\RA doesn't exist", DriveCNotMapped}, 31,
     {"Warning : VESPERA_DRIVE_c is set, but drive letters are upper case: set VESPERA_DRIVE_C"}},
    {"VESPERA_DRIVE_C a directory that does not exist",
     [](BbsTree&, ChildRun& run) {
       run.Env["VESPERA_DRIVE_C"] = "/nonexistent/vespera-bbs";
       run.Unprivileged = true;
     },
     {"RA           : C:\\RA -> /nonexistent/vespera-bbs/RA (missing)", RaStop}, 31,
     {"Error : Directory C:\\RA doesn't exist", "Host path : /nonexistent/vespera-bbs/RA"}, 31},
    {"IncludeHiden No", [](BbsTree& tree, ChildRun&) { Control(tree, "IncludeHiden No\n"); },
     {"Line 1       : IncludeHiden No (unknown setting, ignored)"}, 0, {"All Done"}, 0,
     {"Warning : VESPERA.CTL line 1: IncludeHiden No (unknown setting, ignored); see vespera "
      "--check"}},
    {"MailerSoftwre FD220",
     [](BbsTree& tree, ChildRun&) { Control(tree, "; mailer\nMailerSoftwre FD220\n"); },
     {"Line 2       : MailerSoftwre FD220 (unknown setting, ignored)"}, 0, {"All Done"}, 0,
     {"Warning : VESPERA.CTL line 2: MailerSoftwre FD220 (unknown setting, ignored); see "
      "vespera --check"}},
    {"MultiLine Yess", [](BbsTree& tree, ChildRun&) { Control(tree, "MultiLine Yess\n"); },
     {"Line 1       : MultiLine Yess (value not understood, MultiLine stays No)"}, 0,
     {"All Done"}, 0,
     {"Warning : VESPERA.CTL line 1: MultiLine Yess (value not understood, MultiLine stays No); "
      "see vespera --check"}},
    {"twelve lines that are no setting",
     [](BbsTree& tree, ChildRun&) {
       std::string lines = "MultiLine Yes\n";
       for (int i = 1; i <= 12; ++i) lines += "Mistake" + std::to_string(i) + " x\n";
       Control(tree, lines);
     },
     {"Line 2       : Mistake1 x (unknown setting, ignored)",
      "Line 13      : Mistake12 x (unknown setting, ignored)"},
     0, {"All Done"}, 0,
     {"Warning : VESPERA.CTL line 2: Mistake1 x (unknown setting, ignored); see vespera --check",
      "Warning : VESPERA.CTL line 3: Mistake2 x (unknown setting, ignored); see vespera --check",
      "Warning : VESPERA.CTL line 4: Mistake3 x (unknown setting, ignored); see vespera --check",
      "Warning : VESPERA.CTL line 5: Mistake4 x (unknown setting, ignored); see vespera --check",
      "Warning : VESPERA.CTL line 6: Mistake5 x (unknown setting, ignored); see vespera --check",
      "Warning : VESPERA.CTL line 7: Mistake6 x (unknown setting, ignored); see vespera --check",
      "Warning : VESPERA.CTL line 8: Mistake7 x (unknown setting, ignored); see vespera --check",
      "Warning : VESPERA.CTL line 9: Mistake8 x (unknown setting, ignored); see vespera --check",
      "Warning : VESPERA.CTL line 10: Mistake9 x (unknown setting, ignored); see vespera --check",
      "Warning : VESPERA.CTL line 11: Mistake10 x (unknown setting, ignored); see vespera "
      "--check",
      "Warning : VESPERA.CTL: 2 more such lines; see vespera --check"}},
    {"a bulletin name shortened",
     [](BbsTree& tree, ChildRun&) { Control(tree, "ASC_Vespera C:\\RA\\TXT\\TODAY.ASC\n"); },
     {"Line 1       : ASC_Vespera C:\\RA\\TXT\\TODAY.ASC (name shortened, ASC_Vespera TODAY.ASC "
      "used, the directory dropped)"},
     0, {"All Done"}, 0},
    {"no control file", [](BbsTree& tree, ChildRun&) { fs::remove(tree.Home / "VESPERA.CTL"); },
     {"Control file : {home}/VESPERA.CTL not found, the defaults apply"}, 0, {"All Done"}, 0},
    {"control file that cannot be read",
     [](BbsTree& tree, ChildRun& run) {
       Control(tree, "MultiLine Yes\n");
       fs::permissions(tree.Home / "VESPERA.CTL", fs::perms::none);
       fs::permissions(tree.TxtDir, fs::perms::all);
       run.Unprivileged = true;
     },
     {"Control file : {home}/VESPERA.CTL cannot be read (Permission denied), the defaults apply"},
     0, {"All Done"}, 0,
     {"Warning : {home}/VESPERA.CTL cannot be read (Permission denied), the defaults apply; see "
      "vespera --check"}},
    {"--noavatar", [](BbsTree&, ChildRun& run) { run.Args = {"--noavatar"}; },
     {"Ignored option : --noavatar"}, 0, {"Ignored option : --noavatar", "All Done"}, 0},
    {"--dry-run", [](BbsTree&, ChildRun& run) { run.Args = {"--dry-run"}; },
     {"Ignored option : --dry-run"}, 0, {"Ignored option : --dry-run", "All Done"}, 0},
    {"-NOAVTAR", [](BbsTree&, ChildRun& run) { run.Args = {"-NOAVTAR"}; },
     {"Ignored option : -NOAVTAR"}, 0, {"Ignored option : -NOAVTAR", "All Done"}, 0},
    {"VESPERA unset, from the build tree",
     [](BbsTree&, ChildRun& run) { run.Env.erase("VESPERA"); },
     {"Control file : {bin}/VESPERA.CTL{not found}"}, 0, {"All Done"}, 0},
    {"--help, for the options, the variables and the pages",
     [](BbsTree&, ChildRun& run) { run.Args = {"--help"}; },
     {"       vespera --check [switch]...", "  VESPERA_DRIVE_X  the host directory of DOS drive X:",
      "failure; see vespera(1) and vespera.ctl(5)."},
     0,
     {"  --version  show the version", "failure; see vespera(1) and vespera.ctl(5)."}, 0},
};

class SetupMistakes : public ::testing::TestWithParam<Mistake> {
 protected:
  // Each test gets its own tree with one recorded call and a valid control file, which several
  // rows then overwrite, remove or lock.
  void SetUp() override {
    Tree = MakeBbsTree(TestName());
    WriteLastCallBbs(Tree.SysDir, {BbsCall(1, "Early Bird", 14400, 3, "00:00", "00:01", "Here")});
    Control(Tree, "MultiLine No\n");
  }
  void TearDown() override {
    std::error_code ignored;
    // Gives back the access that one row takes away. The error code keeps this from throwing where
    // another row has removed the file.
    fs::permissions(Tree.Home / "VESPERA.CTL", fs::perms::owner_all, ignored);
    RemoveBbsTree(Tree);
  }
  BbsTree Tree;
};

TEST_P(SetupMistakes, TheCheckTellsItAndChangesNoFile) {
  const Mistake& mistake = GetParam();
  ChildRun run = BbsRun(Tree);
  mistake.Make(Tree, run);
  // Must follow Make, which may assign Args as a whole and would drop the switch. The "--dry-run"
  // row thus runs as "--check --dry-run".
  run.Args.insert(run.Args.begin(), "--check");
  // Taken after Make, so that the row's own edits to the tree do not count as changes by the
  // check.
  const TreeSnapshot before = SnapshotOf(Tree.Root, {"work"});
  const ChildResult check = RunVespera(run);
  EXPECT_EQ(check.ExitCode, mistake.CheckCode) << check.Out << check.Err;
  for (const std::string& line : mistake.CheckLines) {
    EXPECT_TRUE(HasLine(check, Filled(line, Tree)))
        << "no line \"" << Filled(line, Tree) << "\" in\n" << check.Out << check.Err;
  }
  EXPECT_EQ(SnapshotOf(Tree.Root, {"work"}), before) << "the check changed a file";
  // MakeBbsTree creates the work directory empty and the child runs in it, so an entry here would
  // be something the check left behind.
  EXPECT_TRUE(fs::is_empty(Tree.Work));
}

TEST_P(SetupMistakes, TheRunTellsItAndEndsAsBefore) {
  const Mistake& mistake = GetParam();
  ChildRun run = BbsRun(Tree);
  mistake.Make(Tree, run);
  const ChildResult result = RunVespera(run);
  EXPECT_EQ(result.ExitCode, mistake.RunCode) << result.Out << result.Err;
  for (const std::string& line : mistake.RunLines) {
    EXPECT_TRUE(HasLine(result, Filled(line, Tree)))
        << "no line \"" << Filled(line, Tree) << "\" in\n" << result.Out << result.Err;
  }
  // Its warnings are lines of standard error, every one of them the
  // table's (none where it names none).
  std::vector<std::string> expected;
  for (const std::string& line : mistake.RunWarnings) expected.push_back(Filled(line, Tree));
  std::vector<std::string> warnings;
  std::istringstream err(result.Err);
  for (std::string line; std::getline(err, line);) {
    if (line.starts_with("Warning")) warnings.push_back(line);
  }
  EXPECT_EQ(warnings, expected) << result.Err;
  EXPECT_EQ(result.Out.find("Warning"), std::string::npos) << result.Out;
}

INSTANTIATE_TEST_SUITE_P(Table, SetupMistakes, ::testing::ValuesIn(Mistakes), ValueName());

// Every file of the text-files directory, by name, with its bytes.
std::map<std::string, std::string> BulletinsOf(const BbsTree& tree) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(tree.TxtDir)) {
    files[entry.path().filename().string()] = ReadFileBytes(entry.path());
  }
  return files;
}

// A misspelt key and a control file that cannot be read change nothing but
// the warnings: the run ends and writes as a run whose control file lacks
// the line (or that has none at all), its progress lines the same.
TEST(SetupMistakesRun, AMistakeAddsItsWarningAndChangesNothingElse) {
  const struct {
    const char* Name;
    std::string Control;  // the control file with the mistake
    bool Unreadable;
    std::string Twin;     // the control file of the twin run; empty: none
  } cases[] = {
      {"misspelt key", "MultiLine Yes\nMailerSoftwre FD220\n", false, "MultiLine Yes\n"},
      {"unreadable control file", "IncludeSysop Yes\n", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const BbsTree tree = MakeBbsTree(TestName() + "_mistake");
    const BbsTree twin = MakeBbsTree(TestName() + "_twin");
    const std::vector<BbsCallRecord> calls = {
        BbsCall(1, "Early Bird", 14400, 3, "00:00", "00:01", "Here"),
        BbsCall(2, "Ada Sysop", 0, 40, "00:02", "00:05", "Home")};
    for (const BbsTree* each : {&tree, &twin}) {
      WriteLastCallBbs(each->SysDir, calls);
      fs::permissions(each->TxtDir, fs::perms::all);
    }
    WriteControlFile(tree, c.Control);
    if (c.Unreadable) fs::permissions(tree.Home / "VESPERA.CTL", fs::perms::none);
    if (!c.Twin.empty()) WriteControlFile(twin, c.Twin);
    ChildRun run = BbsRun(tree);
    ChildRun twinRun = BbsRun(twin);
    run.Unprivileged = twinRun.Unprivileged = c.Unreadable;
    const ChildResult result = RunVespera(run);
    const ChildResult expected = RunVespera(twinRun);
    ASSERT_EQ(expected.ExitCode, 0) << expected.Err;
    EXPECT_EQ(expected.Err, "");
    EXPECT_EQ(result.ExitCode, expected.ExitCode) << result.Err;
    EXPECT_TRUE(result.Err.starts_with("Warning : ")) << result.Err;
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
    // The same lines but for the tree's directories.
    std::string progress = result.Out;
    for (std::size_t at = progress.find(tree.Root.string()); at != std::string::npos;
         at = progress.find(tree.Root.string(), at)) {
      progress.replace(at, tree.Root.string().size(), twin.Root.string());
    }
    EXPECT_EQ(progress, expected.Out);
    EXPECT_EQ(BulletinsOf(tree), BulletinsOf(twin));
    fs::permissions(tree.Home / "VESPERA.CTL", fs::perms::owner_all);
    RemoveBbsTree(tree);
    RemoveBbsTree(twin);
  }
}

// RA unset in a run without a terminal (the service, cron): the stop's
// message is followed by a line that points at the service's environment
// file, when that file is there, and at the check. A run started as root
// (the service) takes its user from the RA directory and stops with 70; a
// run with VESPERA_USER set stops with 1. The file is the one fixed when the
// program was built; the runs are made in a mount namespace of their own
// with a small file system holding it, so that nothing of the host changes.
TEST(SetupMistakesRun, RaUnsetWithoutATerminalPointsAtTheServicesEnvironmentFile) {
  const fs::path file = VESPERA_SERVICE_ENVIRONMENT_FILE;
  const struct {
    const char* Name;
    bool NamesTheUser;  // VESPERA_USER set to the test's own user
    int Code;
    std::string Error;
  } cases[] = {
      {"the user from RA", false, 70,
       "Error : Cannot run as the owner of RA: RA environment variable not set\n"},
      {"VESPERA_USER", true, 1, "Error : RA environment variable not set\n"},
  };
  const bool root = geteuid() == 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!root && !c.NamesTheUser) continue;
    BbsTree tree = MakeBbsTree(TestName());
    ChildRun run = BbsRun(tree);
    run.Env.erase("RA");
    if (c.NamesTheUser) run.Env["VESPERA_USER"] = TestUserName();
    if (!fs::exists(file)) {
      const ChildResult plain = RunVespera(run);
      EXPECT_EQ(plain.ExitCode, c.Code);
      EXPECT_EQ(plain.Err, c.Error) << "no file, no line";
    }
    if (std::system("unshare -m true >/dev/null 2>&1") != 0) {
      RemoveBbsTree(tree);
      GTEST_SKIP() << "no mount namespace to put " << file << " in";
    }
    // The nearest directory above the file that exists gets the file system.
    fs::path mountPoint = file.parent_path();
    while (!fs::is_directory(mountPoint)) mountPoint = mountPoint.parent_path();
    run.Args = {"-m", "/bin/sh", "-c",
                "mount -t tmpfs -o size=64k tmpfs \"$2\" || exit 97\n"
                "mkdir -p \"$(dirname \"$3\")\" && echo '#RA=C:/RA' >\"$3\" || exit 97\n"
                "exec \"$1\"\n",
                "sh", VesperaProgram(), mountPoint.string(), file.string()};
    const ChildResult result = RunChild("unshare", run);
    RemoveBbsTree(tree);
    if (result.ExitCode == 97) GTEST_SKIP() << "no file system can be mounted on " << mountPoint;
    EXPECT_EQ(result.ExitCode, c.Code);
    EXPECT_EQ(result.Err, c.Error + "See " + file.string() + " and vespera --check\n");
    EXPECT_EQ(result.Out.find("All Done"), std::string::npos);
  }
}

}  // namespace
