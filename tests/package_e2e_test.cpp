// The Debian package, as scripts/package builds it from this source tree:
// what it holds, its control fields and licence, what lintian says of it,
// and the programs installed from it into a scratch root, run on the
// demonstration BBS of scripts/demo. Its systemd units and maintainer
// scripts: package_service_e2e_test.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/built_package.h"
#include "tests/support/file_bytes.h"
#include "tests/support/tree_snapshot.h"

namespace {

namespace fs = std::filesystem;

class Package : public BuiltPackage {};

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
  // The maintainer scripts, executable, each the one of packaging/.
  for (const char* script : {"postinst", "prerm", "postrm"}) {
    EXPECT_EQ(fs::status(control / script).permissions(), fs::perms(0755)) << script;
    EXPECT_EQ(ReadFileBytes(control / script),
              ReadFileBytes(fs::path(VESPERA_SOURCE_DIR) / "packaging" / script))
        << script;
  }
}

// The copyright file is in Debian's machine-readable form and carries the
// MIT licence of the source tree's LICENSE, word for word, under the name
// Debian gives it (Expat).
TEST_F(Package, CarriesTheLicenceOfTheSourceTree) {
  const std::string copyright = ReadFileBytes(Root / "usr/share/doc/vespera/copyright");
  EXPECT_TRUE(copyright.starts_with(
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
      << copyright;
  EXPECT_NE(copyright.find("\nFiles: *\nCopyright: 2026 the vespera authors\nLicense: Expat\n"),
            std::string::npos)
      << copyright;
  const std::string licence = ReadFileBytes(fs::path(VESPERA_SOURCE_DIR) / "LICENSE");
  ASSERT_TRUE(licence.starts_with("MIT License\n\nCopyright (c) 2026 the vespera authors\n"))
      << licence;
  // The licence's text as the copyright file holds it, each line indented
  // by one space and an empty one written " .".
  std::string carried;
  bool inLicence = false;
  for (const std::string& line : LinesOf(copyright)) {
    if (line.starts_with("License: ")) {
      inLicence = true;
    } else if (inLicence && line == " .") {
      carried += "\n";
    } else if (inLicence && line.starts_with(" ")) {
      carried += line.substr(1) + "\n";
    } else {
      inLicence = false;
    }
  }
  const std::string text = licence.substr(licence.find("Permission is hereby granted"));
  EXPECT_EQ(carried, text);
  EXPECT_NE(text.find("THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND"),
            std::string::npos);
}

// lintian finds neither an error nor a warning. Where it is missing it is
// installed as the scripts install what they need (as root); only where
// that cannot be done is the test skipped, with the installer's words.
TEST_F(Package, LintianFindsNoErrorOrWarning) {
  if (!Available("lintian")) {
    const ChildResult installed =
        RunIn({"bash", "-c", ". \"$0\" && ensure_listed_packages lintian",
               (fs::path(VESPERA_SOURCE_DIR) / "scripts/lib/ensure-packages.sh").string()});
    if (!Available("lintian")) {
      GTEST_SKIP() << "lintian is not installed and could not be: " << installed.Err;
    }
  }
  const ChildResult lintian = RunIn({"lintian", "--fail-on", "error,warning", Deb.string()});
  EXPECT_EQ(lintian.ExitCode, 0) << lintian.Out << lintian.Err;
  for (const std::string& line : LinesOf(lintian.Out)) {
    EXPECT_FALSE(line.starts_with("E: ") || line.starts_with("W: ")) << line;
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
