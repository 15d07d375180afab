// The Debian package, as scripts/package builds it from this source tree:
// what it holds, its control fields, what lintian says of it, its systemd
// units, and the programs installed from it into a scratch root, run on the
// demonstration BBS of scripts/demo.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_tree.h"
#include "tests/support/tree_snapshot.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;

bool Available(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class Package : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Scratch = MakeTempDirectory("vespera_package");
    fs::create_directories(Scratch / "work");
    // The package's own build tree, kept in this build's tree so that a
    // second run of the tests builds only what changed.
    const fs::path build = fs::path(VESPERA_BINARY_DIR) / "package-test";
    Build = RunIn({"bash", (fs::path(VESPERA_SOURCE_DIR) / "scripts" / "package").string(),
                   build.string()});
    const std::vector<std::string> lines = LinesOf(Build.Out);
    if (Build.ExitCode == 0 && !lines.empty()) Deb = lines.back();
    if (Deb.empty()) return;
    Root = Scratch / "root";
    fs::create_directories(Root);
    Extract = RunIn({"dpkg-deb", "-x", Deb.string(), Root.string()});
  }
  static void TearDownTestSuite() { fs::remove_all(Scratch); }
  void SetUp() override {
    ASSERT_EQ(Build.ExitCode, 0) << Build.Out << Build.Err;
    ASSERT_TRUE(fs::is_regular_file(Deb)) << Build.Out;
    ASSERT_EQ(Extract.ExitCode, 0) << Extract.Err;
  }

  // A program with its arguments, in the scratch directory, with the
  // variables given.
  static ChildResult RunIn(std::vector<std::string> command,
                           std::map<std::string, std::string> env = {}) {
    ChildRun run;
    run.WorkDir = Scratch / "work";
    run.Env = std::move(env);
    const std::string program = command.front();
    run.Args.assign(command.begin() + 1, command.end());
    return RunChild(program, run);
  }

  static inline fs::path Scratch;
  static inline fs::path Deb;
  static inline fs::path Root;
  static inline ChildResult Build;
  static inline ChildResult Extract;
};

// Every file of the package, and the directory of VESPERA.CTL.
TEST_F(Package, HoldsTheProgramsThePagesTheUnitsAndTheirEnvironment) {
  const ChildResult listing = RunIn({"dpkg-deb", "--contents", Deb.string()});
  ASSERT_EQ(listing.ExitCode, 0) << listing.Err;
  std::set<std::string> files;
  std::set<std::string> directories;
  const std::regex entry("^([-dl])(\\S+) root/root\\s+\\d+ \\S+ \\S+ \\./(.*)$");
  for (const std::string& line : LinesOf(listing.Out)) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, entry)) << line;
    (match[1] == "d" ? directories : files).insert(match[3]);
  }
  EXPECT_EQ(files, (std::set<std::string>{
                       "etc/default/vespera",
                       "lib/systemd/system/vespera.service",
                       "lib/systemd/system/vespera.timer",
                       "usr/bin/vescfg",
                       "usr/bin/vespera",
                       "usr/bin/vesview",
                       "usr/share/doc/vespera/changelog.gz",
                       "usr/share/doc/vespera/copyright",
                       "usr/share/man/man1/vescfg.1.gz",
                       "usr/share/man/man1/vespera.1.gz",
                       "usr/share/man/man1/vesview.1.gz",
                       "usr/share/man/man5/vespera.ctl.5.gz",
                   }));
  EXPECT_TRUE(directories.contains("etc/vespera/"));
  for (const char* program : {"vespera", "vescfg", "vesview"}) {
    EXPECT_EQ(fs::status(Root / "usr" / "bin" / program).permissions(), fs::perms(0755))
        << program;
  }
  // The pages are those of the source tree.
  for (const auto& [page, source] :
       std::map<std::string, std::string>{{"man1/vespera.1", "generator/vespera.1"},
                                          {"man1/vescfg.1", "utility/vescfg.1"},
                                          {"man1/vesview.1", "viewer/vesview.1"},
                                          {"man5/vespera.ctl.5", "common/vespera.ctl.5"}}) {
    const ChildResult unpacked =
        RunIn({"gzip", "-dc", (Root / "usr/share/man" / (page + ".gz")).string()});
    EXPECT_EQ(unpacked.Out, ReadFileBytes(fs::path(VESPERA_SOURCE_DIR) / source)) << page;
  }
}

TEST_F(Package, ControlFieldsAndConffiles) {
  const auto field = [](const std::string& name) {
    const ChildResult value = RunIn({"dpkg-deb", "--field", Deb.string(), name});
    return value.Out.empty() ? std::string() : value.Out.substr(0, value.Out.size() - 1);
  };
  EXPECT_EQ(field("Package"), "vespera");
  EXPECT_EQ(field("Version"), "0.29");
  const ChildResult architecture = RunIn({"dpkg", "--print-architecture"});
  EXPECT_EQ(field("Architecture") + "\n", architecture.Out);
  for (const char* library : {"libc6", "libstdc++6", "libtinfo6"}) {
    EXPECT_NE(field("Depends").find(library), std::string::npos) << field("Depends");
  }
  EXPECT_NE(field("Maintainer"), "");
  EXPECT_TRUE(field("Description").starts_with("daily callers, mail and fax bulletins"));
  const fs::path control = Scratch / "control";
  ASSERT_EQ(RunIn({"dpkg-deb", "--control", Deb.string(), control.string()}).ExitCode, 0);
  EXPECT_EQ(ReadFileBytes(control / "conffiles"), "/etc/default/vespera\n");
  EXPECT_TRUE(fs::exists(control / "md5sums"));
}

TEST_F(Package, LintianFindsNoError) {
  if (!Available("lintian")) GTEST_SKIP() << "lintian is not installed";
  const ChildResult lintian = RunIn({"lintian", "--fail-on", "error", Deb.string()});
  EXPECT_EQ(lintian.ExitCode, 0) << lintian.Out << lintian.Err;
  for (const std::string& line : LinesOf(lintian.Out)) {
    EXPECT_FALSE(line.starts_with("E: ")) << line;
  }
}

// The installed programs answer --version; the installed vespera checks
// the demonstration BBS, finds everything a run needs and writes nothing,
// and without VESPERA looks for VESPERA.CTL in /etc/vespera.
TEST_F(Package, InstalledProgramsRunOnTheDemonstrationBbs) {
  for (const char* program : {"vespera", "vescfg", "vesview"}) {
    const ChildResult version = RunIn({(Root / "usr" / "bin" / program).string(), "--version"});
    EXPECT_EQ(version.ExitCode, 0) << program << version.Err;
    EXPECT_EQ(version.Out, std::string(program) + " v0.29\n");
  }
  const fs::path demo = Scratch / "demo";
  const ChildResult made = RunIn({MAKE_DEMO_BIN, demo.string()});
  ASSERT_EQ(made.ExitCode, 0) << made.Err;
  const std::map<std::string, std::string> env = {
      {"VESPERA", (demo / "vespera").string()}, {"VESPERA_DRIVE_C", (demo / "c").string()},
      {"RA", "C:\\RA"},  {"FD", "C:\\FD"},  {"BGFAX", "C:\\BGFAX"},  {"TASK", "1"}};
  const std::string vespera = (Root / "usr" / "bin" / "vespera").string();
  const TreeSnapshot before = SnapshotOf(demo);
  const ChildResult check = RunIn({vespera, "--check"}, env);
  EXPECT_EQ(check.ExitCode, 0) << check.Out << check.Err;
  EXPECT_EQ(check.Err, "");
  const std::vector<std::string> lines = LinesOf(check.Out);
  ASSERT_GE(lines.size(), 2u);
  // Root stays root in a tree that root owns.
  if (geteuid() == 0) {
    EXPECT_EQ(lines[0], "Runs as      : root (owner of C:\\RA)");
  }
  EXPECT_EQ(lines[1], "Control file : " + (demo / "vespera" / "VESPERA.CTL").string());
  EXPECT_EQ(lines.back(), "Result       : a run would end with \"All Done\"");
  const std::string c = (demo / "c").string();
  for (const std::string& line :
       {"FD           : C:\\FD\\ -> " + c + "/FD (exists)",
        "Writes       : C:\\RA\\TXT\\VESPERA.ASC -> " + c + "/RA/TXT/VESPERA.ASC (missing, a run creates it)",
        "Imports into : C:\\FD\\LOG\\LASTC1.FD -> " + c + "/FD/LOG/LASTC1.FD (exists), the last fax"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
        << "no line \"" << line << "\" in\n" << check.Out;
  }
  EXPECT_EQ(SnapshotOf(demo), before) << "the check changed the demonstration BBS";

  std::map<std::string, std::string> withoutVespera = env;
  withoutVespera.erase("VESPERA");
  const ChildResult configured = RunIn({vespera, "--check"}, withoutVespera);
  ASSERT_GE(LinesOf(configured.Out).size(), 2u) << configured.Out;
  EXPECT_TRUE(LinesOf(configured.Out)[1].starts_with("Control file : /etc/vespera/VESPERA.CTL"))
      << configured.Out;
  const ChildResult usage = RunIn({vespera, "--help"});
  EXPECT_NE(usage.Out.find("\n                   /etc/vespera/\n"), std::string::npos)
      << usage.Out;
}

// The service runs the packaged program once with the variables of
// /etc/default/vespera; the timer starts it every day. systemd itself
// finds nothing to complain about in either, read from the scratch root.
TEST_F(Package, TheSystemdUnitsVerify) {
  const std::string service = ReadFileBytes(Root / "lib/systemd/system/vespera.service");
  const std::string timer = ReadFileBytes(Root / "lib/systemd/system/vespera.timer");
  for (const char* line : {"\nType=oneshot\n", "\nEnvironmentFile=/etc/default/vespera\n",
                           "\nExecStart=/usr/bin/vespera\n"}) {
    EXPECT_NE(service.find(line), std::string::npos) << line;
  }
  for (const char* line : {"\nOnCalendar=*-*-* 04:15:00\n", "\nPersistent=true\n",
                           "\nWantedBy=timers.target\n"}) {
    EXPECT_NE(timer.find(line), std::string::npos) << line;
  }
  if (!Available("systemd-analyze")) GTEST_SKIP() << "systemd-analyze is not installed";
  const ChildResult calendar = RunIn({"systemd-analyze", "calendar", "*-*-* 04:15:00"});
  EXPECT_EQ(calendar.ExitCode, 0) << calendar.Err;
  // The units' own dependencies (sysinit.target, timers.target) are those of
  // the host's systemd, which the scratch root has not: only the units
  // themselves are verified, their program and pages looked up in the root.
  const ChildResult verify =
      RunIn({"systemd-analyze", "verify", "--recursive-errors=no", "--root=" + Root.string(),
             "/lib/systemd/system/vespera.service", "/lib/systemd/system/vespera.timer"},
            {{"MANPATH", (Root / "usr/share/man").string()}});
  EXPECT_EQ(verify.ExitCode, 0) << verify.Out << verify.Err;
  EXPECT_EQ(verify.Err, "");
  EXPECT_EQ(verify.Out, "");
}

// Every line of /etc/default/vespera is a comment; those that set a
// variable once their "#" goes set the variables the manual page names.
TEST_F(Package, TheEnvironmentFileNamesTheVariablesCommentedOut) {
  const std::string file = ReadFileBytes(Root / "etc/default/vespera");
  std::set<std::string> variables;
  const std::regex assignment("^#([A-Z_]+)=(\\S+)$");
  for (const std::string& line : LinesOf(file)) {
    ASSERT_TRUE(line.starts_with("#")) << line;
    std::smatch match;
    if (std::regex_match(line, match, assignment)) variables.insert(match[1]);
  }
  EXPECT_EQ(variables, (std::set<std::string>{"VESPERA", "VESPERA_DRIVE_C", "RA", "FD", "IM",
                                              "BGFAX", "TASK"}));
  EXPECT_NE(file.find("#RA='C:\\RA'\n"), std::string::npos);
}

TEST_F(Package, ItsPagesRenderWithoutWarnings) {
  if (!Available("man")) GTEST_SKIP() << "man is not installed";
  for (const char* page : {"man1/vespera.1.gz", "man1/vescfg.1.gz", "man1/vesview.1.gz",
                           "man5/vespera.ctl.5.gz"}) {
    const ChildResult rendered =
        RunIn({"man", "--warnings=w", "-l", (Root / "usr/share/man" / page).string()},
              {{"LC_ALL", "C"}, {"MANWIDTH", "80"}});
    EXPECT_EQ(rendered.ExitCode, 0) << page;
    EXPECT_EQ(rendered.Err, "") << page;
    EXPECT_NE(rendered.Out, "") << page;
  }
}

}  // namespace
