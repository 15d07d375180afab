// The mistakes of a sysop setting up from the manual pages and running from
// cron (no terminal, only the documented variables, another current
// directory), each with the line that tells it: vespera --check tells it and
// changes no file; the run tells it too, as a stop's second line or as an
// ignored option, and ends as it always did.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/bbs_tree.h"
#include "tests/support/param_name.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/test_name.h"
#include "tests/support/tree_snapshot.h"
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
};

void PrintTo(const Mistake& mistake, std::ostream* out) { *out << mistake.Name; }

std::string Filled(std::string text, const BbsTree& tree) {
  const fs::path bin = fs::canonical(fs::path(VesperaProgram()).parent_path());
  const std::string notFound =
      fs::exists(bin / "VESPERA.CTL") ? "" : " not found, the defaults apply";
  for (const auto& [name, value] :
       {std::pair<std::string, std::string>{"{root}", tree.Root.string()},
        {"{home}", tree.Home.string()},
        {"{bin}", bin.string()},
        {"{not found}", notFound}}) {
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
      text.replace(at, name.size(), value);
      at += value.size();
    }
  }
  return text;
}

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
     31, {"Error : Directory C:\\RA doesn't exist", DriveCNotMapped}, 31},
    {"VESPERA_DRIVE_C a directory that does not exist",
     [](BbsTree&, ChildRun& run) {
       run.Env["VESPERA_DRIVE_C"] = "/nonexistent/vespera-bbs";
       run.Unprivileged = true;
     },
     {"RA           : C:\\RA -> /nonexistent/vespera-bbs/RA (missing)", RaStop}, 31,
     {"Error : Directory C:\\RA doesn't exist", "Host path : /nonexistent/vespera-bbs/RA"}, 31},
    {"IncludeHiden No", [](BbsTree& tree, ChildRun&) { Control(tree, "IncludeHiden No\n"); },
     {"Line 1       : IncludeHiden No (unknown setting, ignored)"}, 0, {"All Done"}, 0},
    {"MailerSoftwre FD220",
     [](BbsTree& tree, ChildRun&) { Control(tree, "; mailer\nMailerSoftwre FD220\n"); },
     {"Line 2       : MailerSoftwre FD220 (unknown setting, ignored)"}, 0, {"All Done"}, 0},
    {"MultiLine Yess", [](BbsTree& tree, ChildRun&) { Control(tree, "MultiLine Yess\n"); },
     {"Line 1       : MultiLine Yess (value not understood, MultiLine stays No)"}, 0,
     {"All Done"}, 0},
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
     0, {"All Done"}, 0},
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
  void SetUp() override {
    Tree = MakeBbsTree(TestName());
    WriteLastCallBbs(Tree.SysDir, {BbsCall(1, "Early Bird", 14400, 3, "00:00", "00:01", "Here")});
    Control(Tree, "MultiLine No\n");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(Tree.Home / "VESPERA.CTL", fs::perms::owner_all, ignored);
    RemoveBbsTree(Tree);
  }
  BbsTree Tree;
};

TEST_P(SetupMistakes, TheCheckTellsItAndChangesNoFile) {
  const Mistake& mistake = GetParam();
  ChildRun run = BbsRun(Tree);
  mistake.Make(Tree, run);
  run.Args.insert(run.Args.begin(), "--check");
  const TreeSnapshot before = SnapshotOf(Tree.Root, {"work"});
  const ChildResult check = RunVespera(run);
  EXPECT_EQ(check.ExitCode, mistake.CheckCode) << check.Out << check.Err;
  for (const std::string& line : mistake.CheckLines) {
    EXPECT_TRUE(HasLine(check, Filled(line, Tree)))
        << "no line \"" << Filled(line, Tree) << "\" in\n" << check.Out << check.Err;
  }
  EXPECT_EQ(SnapshotOf(Tree.Root, {"work"}), before) << "the check changed a file";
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
}

INSTANTIATE_TEST_SUITE_P(Table, SetupMistakes, ::testing::ValuesIn(Mistakes), ValueName());

}  // namespace
