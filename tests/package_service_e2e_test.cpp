// The daily service of the Debian package: its systemd units as systemd
// reads them, the sandbox systemd rates, the service's command line run
// with no more than the unit gives it, and the maintainer scripts through
// installing, enabling, upgrading, removing and purging in a scratch root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/built_package.h"
#include "tests/support/file_bytes.h"

namespace {

namespace fs = std::filesystem;

class Service : public BuiltPackage {
 protected:
  static std::string UnitText() { return ReadFileBytes(Root / "lib/systemd/system/vespera.service"); }

  // The service's command line as systemd starts it: with nothing but the
  // capabilities of the unit's bounding set, no new privileges and the
  // unit's umask.
  static std::vector<std::string> ServiceCommandLine() {
    std::string capabilities = "-all";
    std::istringstream bounding(UnitValue("CapabilityBoundingSet"));
    for (std::string name; bounding >> name;) {
      EXPECT_TRUE(name.starts_with("CAP_")) << name;
      std::string lower;
      for (const char ch : name.substr(4)) lower += static_cast<char>(std::tolower(ch));
      capabilities += ",+" + lower;
    }
    EXPECT_EQ(UnitValue("NoNewPrivileges"), "yes");
    const std::string exec = UnitValue("ExecStart");
    EXPECT_EQ(exec, "/usr/bin/vespera");
    return {"setpriv", "--bounding-set=" + capabilities, "--inh-caps=-all", "--no-new-privs", "sh",
            "-c", "umask " + UnitValue("UMask") + " && exec \"$0\"", (Root.string() + exec)};
  }

  // The variables of a run on the demonstration BBS at demo.
  static std::map<std::string, std::string> DemoEnvironment(const fs::path& demo) {
    return {{"VESPERA", (demo / "vespera").string()}, {"VESPERA_DRIVE_C", (demo / "c").string()},
            {"RA", "C:\\RA"}, {"FD", "C:\\FD"}, {"BGFAX", "C:\\BGFAX"}, {"TASK", "1"}};
  }

  // The demonstration BBS made at demo.
  static bool MadeDemo(const fs::path& demo) {
    const ChildResult made = RunIn({MAKE_DEMO_BIN, demo.string()});
    EXPECT_EQ(made.ExitCode, 0) << made.Err;
    return made.ExitCode == 0;
  }

  // A run that ended normally: exit code 0, nothing on standard error,
  // "All Done" its last line.
  static void ExpectAllDone(const ChildResult& run) {
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_EQ(run.Err, "");
    const std::vector<std::string> lines = LinesOf(run.Out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "All Done");
  }

  // The value of the one line "Name=value" of the service unit.
  static std::string UnitValue(const std::string& name) {
    std::string value;
    int found = 0;
    for (const std::string& line : LinesOf(UnitText())) {
      if (line.starts_with(name + "=")) {
        value = line.substr(name.size() + 1);
        ++found;
      }
    }
    EXPECT_EQ(found, 1) << name;
    return value;
  }
};

// The service runs the packaged program once with the variables of
// /etc/default/vespera; the timer starts it every day. systemd itself
// finds nothing to complain about in either, read from the scratch root.
TEST_F(Service, TheSystemdUnitsVerify) {
  const std::string service = UnitText();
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

// The run starts as root with only what a change of user needs, creates
// its files group-writable, may write below /srv/bbs alone, and the whole
// sandbox rates "OK" (an exposure of 2.0 or lower) in systemd's own
// reckoning.
TEST_F(Service, TheSandboxIsRatedOkBySystemd) {
  EXPECT_EQ(UnitText().find("\nUser="), std::string::npos);
  EXPECT_EQ(UnitValue("CapabilityBoundingSet"), "CAP_SETUID CAP_SETGID");
  EXPECT_EQ(UnitValue("UMask"), "0002");
  EXPECT_EQ(UnitValue("ProtectSystem"), "strict");
  // "-": a host without /srv/bbs still starts the unit.
  EXPECT_EQ(UnitValue("ReadWritePaths"), "-/srv/bbs");
  EXPECT_EQ(UnitValue("RestrictAddressFamilies"), "none");
  EXPECT_EQ(UnitValue("PrivateNetwork"), "yes");
  if (!Available("systemd-analyze")) GTEST_SKIP() << "systemd-analyze is not installed";
  const ChildResult security =
      RunIn({"systemd-analyze", "security", "--offline=true", "--threshold=20",
             "--root=" + Root.string(), "/lib/systemd/system/vespera.service"});
  EXPECT_EQ(security.ExitCode, 0) << security.Out << security.Err;
  const std::regex overall("Overall exposure level for vespera\\.service: ([0-9]+\\.[0-9]) (\\S+)");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(security.Out, match, overall)) << security.Out << security.Err;
  std::cout << match[0] << "\n";
  EXPECT_LE(std::stod(match[1]), 2.0) << security.Out;
  EXPECT_EQ(match[2], "OK") << security.Out;
}

// Every line of /etc/default/vespera is a comment; those that set a
// variable once their "#" goes set the variables the manual page names and
// the user the service's run switches to. It tells where the service may
// write, as the unit has it, and how to give it another place.
TEST_F(Service, TheEnvironmentFileNamesTheVariablesCommentedOut) {
  const std::string file = ReadFileBytes(Root / "etc/default/vespera");
  std::set<std::string> variables;
  const std::regex assignment("^#([A-Z_]+)=(\\S+)$");
  for (const std::string& line : LinesOf(file)) {
    ASSERT_TRUE(line.starts_with("#")) << line;
    std::smatch match;
    if (std::regex_match(line, match, assignment)) variables.insert(match[1]);
  }
  EXPECT_EQ(variables, (std::set<std::string>{"VESPERA_USER", "VESPERA", "VESPERA_DRIVE_C", "RA",
                                              "FD", "IM", "BGFAX", "TASK"}));
  EXPECT_NE(file.find("#RA='C:\\RA'\n"), std::string::npos);
  EXPECT_NE(file.find("\n# The service may write below /srv/bbs only;"), std::string::npos);
  EXPECT_NE(file.find("\n#   [Service]\n#   ReadWritePaths=/var/bbs\n"), std::string::npos);
  EXPECT_EQ(UnitValue("ReadWritePaths"), "-/srv/bbs");
}

// The service's command line, started as root with nothing but the
// capabilities of the unit's bounding set, no new privileges and its umask,
// on the demonstration BBS: the run needs no more (no power to override a
// file's mode, to give files away, to reach the network), ends with "All
// Done", and the bulletins it creates are writable by the BBS's group.
TEST_F(Service, TheCommandLineRunsWithNoMoreThanTheUnitGivesIt) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "only root can start a command with the unit's bounding set of capabilities";
  }
  const fs::path demo = Scratch / "service-demo";
  ASSERT_TRUE(MadeDemo(demo));
  const fs::path text = demo / "c" / "RA" / "TXT";
  ASSERT_FALSE(fs::exists(text / "VESPERA.ASC"));
  const ChildResult run = RunIn(ServiceCommandLine(), DemoEnvironment(demo));
  ExpectAllDone(run);
  for (const char* bulletin : {"VESPERA.ASC", "VESPERA.ANS", "INBOUND.AVT", "FAXIN.ASC"}) {
    EXPECT_EQ(fs::status(text / bulletin).permissions(), fs::perms(0664)) << bulletin;
  }
}

// The same command line on the demonstration BBS of an unprivileged user
// (nobody owns all of it): the run becomes that user at once, ends with
// "All Done", and every file it creates (the bulletins, the histories of
// the lines) and, on the next run, replaces belongs to that user; the
// mailer's files it writes in place stay that user's.
TEST_F(Service, TheCommandLineOnTheBbsOfAnotherUserWorksAsThatUser) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "only root can start a command with the unit's bounding set of capabilities";
  }
  constexpr uid_t Nobody = 65534;
  const fs::path demo = Scratch / "service-demo-of-nobody";
  ASSERT_TRUE(MadeDemo(demo));
  ASSERT_EQ(lchown(demo.c_str(), Nobody, Nobody), 0);
  for (const auto& entry : fs::recursive_directory_iterator(demo)) {
    ASSERT_EQ(lchown(entry.path().c_str(), Nobody, Nobody), 0) << entry.path();
  }
  const fs::path text = demo / "c" / "RA" / "TXT";
  ASSERT_FALSE(fs::exists(text / "VESPERA.ASC"));
  for (const char* round : {"creates", "replaces"}) {
    SCOPED_TRACE(std::string("the run that ") + round + " the bulletins");
    const ChildResult run = RunIn(ServiceCommandLine(), DemoEnvironment(demo));
    ExpectAllDone(run);
    EXPECT_TRUE(fs::exists(text / "VESPERA.ASC"));
    std::vector<std::string> others;
    for (const auto& entry : fs::recursive_directory_iterator(demo)) {
      struct stat info {};
      ASSERT_EQ(lstat(entry.path().c_str(), &info), 0) << entry.path();
      if (info.st_uid != Nobody) others.push_back(fs::relative(entry.path(), demo).string());
    }
    EXPECT_EQ(others, std::vector<std::string>{}) << "entries that are not nobody's";
  }
}

// Every entry of a tree below root, with its kind: "d" a directory, "l" a
// symbolic link (with its target), "f" anything else. The package database
// of the scratch root is left out.
std::map<std::string, std::string> EntriesOf(const fs::path& root) {
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string relative = fs::relative(it->path(), root).string();
    if (relative == "var/lib/dpkg") {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_symlink()) {
      entries[relative] = "l " + fs::read_symlink(it->path()).string();
    } else {
      entries[relative] = it->is_directory() ? "d" : "f";
    }
  }
  return entries;
}

// The package installed into a scratch root with its maintainer scripts,
// as dpkg does for a system kept in a directory: installing enables
// nothing; the sysop enables the timer; an upgrade keeps that choice; a
// removal takes the units and programs and keeps the configuration (the
// environment file and the timer's link, dangling, so that installing again
// keeps the choice); a purge leaves nothing of the package, no link and no
// record of one, only the empty directories of systemd's own layout.
TEST_F(Service, InstallEnableUpgradeRemoveAndPurgeLeaveNothingBehind) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can install a package, even into a scratch root";
  if (!Available("systemctl")) GTEST_SKIP() << "systemctl is not installed";
  const fs::path root = Scratch / "installed";
  for (const char* dir : {"info", "updates", "triggers"}) {
    fs::create_directories(root / "var/lib/dpkg" / dir);
  }
  WriteFileBytes(root / "var/lib/dpkg/status", "");
  WriteFileBytes(root / "var/lib/dpkg/available", "");
  // The scratch root has none of the libraries the package depends on, and
  // no shell of its own: the maintainer scripts run on the host, told the
  // root by DPKG_ROOT.
  const auto dpkg = [&](std::vector<std::string> action) {
    std::vector<std::string> command = {"dpkg", "--root=" + root.string(),
                                        "--force-script-chrootless", "--force-depends",
                                        "--log=/dev/null"};
    command.insert(command.end(), action.begin(), action.end());
    const ChildResult result = RunIn(command);
    EXPECT_EQ(result.ExitCode, 0) << action.front() << "\n" << result.Out << result.Err;
    return result;
  };
  const std::string link = "etc/systemd/system/timers.target.wants/vespera.timer";
  const std::string units = "lib/systemd/system/";

  dpkg({"--install", Deb.string()});
  std::map<std::string, std::string> entries = EntriesOf(root);
  EXPECT_EQ(entries[units + "vespera.service"], "f");
  EXPECT_EQ(entries[units + "vespera.timer"], "f");
  EXPECT_EQ(entries["usr/bin/vespera"], "f");
  EXPECT_FALSE(entries.contains(link)) << "installing enabled the timer";

  const ChildResult enable = RunIn({"systemctl", "--root=" + root.string(), "enable", "vespera.timer"});
  ASSERT_EQ(enable.ExitCode, 0) << enable.Err;
  ASSERT_EQ(EntriesOf(root)[link], "l /lib/systemd/system/vespera.timer");

  dpkg({"--install", Deb.string()});
  entries = EntriesOf(root);
  EXPECT_EQ(entries[link], "l /lib/systemd/system/vespera.timer") << "the upgrade lost the timer";
  EXPECT_EQ(entries[units + "vespera.timer"], "f");

  dpkg({"--remove", "vespera"});
  entries = EntriesOf(root);
  for (const char* gone : {"lib/systemd/system/vespera.service", "lib/systemd/system/vespera.timer",
                           "usr/bin/vespera", "usr/bin/vescfg", "usr/bin/vesview"}) {
    EXPECT_FALSE(entries.contains(gone)) << gone;
  }
  EXPECT_EQ(entries["etc/default/vespera"], "f");
  EXPECT_EQ(entries[link], "l /lib/systemd/system/vespera.timer");

  dpkg({"--purge", "vespera"});
  const std::map<std::string, std::string> systemdLayout = {
      {"etc", "d"}, {"etc/systemd", "d"}, {"etc/systemd/system", "d"},
      {"var", "d"}, {"var/lib", "d"},     {"var/lib/systemd", "d"}};
  entries = EntriesOf(root);
  for (const auto& [path, kind] : entries) {
    EXPECT_TRUE(systemdLayout.contains(path)) << "left behind: " << path << " (" << kind << ")";
    EXPECT_EQ(kind, "d") << path;
  }
  const ChildResult status = RunIn({"dpkg", "--root=" + root.string(), "--status", "vespera"});
  EXPECT_NE(status.ExitCode, 0) << status.Out;
  EXPECT_NE(status.Err.find("is not installed"), std::string::npos) << status.Err;
}

// What the maintainer scripts ask of systemd on a host where it runs (a
// mount namespace of the test's own gives them /run/systemd/system), each
// helper a stand-in that writes down its arguments and answers yes: each
// step tells systemd of the changed units, the removal stops the timer, the
// purge has deb-systemd-helper remove the links, and no step starts a unit.
TEST_F(Service, TheMaintainerScriptsNeverStartARun) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a mount namespace for /run";
  const fs::path control = Scratch / "control";
  ASSERT_EQ(RunIn({"dpkg-deb", "--control", Deb.string(), control.string()}).ExitCode, 0);
  const fs::path helpers = Scratch / "helpers";
  const fs::path log = Scratch / "helpers.log";
  fs::create_directories(helpers);
  for (const char* helper : {"systemctl", "deb-systemd-helper", "deb-systemd-invoke"}) {
    WriteFileBytes(helpers / helper,
                   "#!/bin/sh\necho \"${0##*/} $*\" >>" + ShellQuoted(log.string()) + "\n");
    fs::permissions(helpers / helper, fs::perms(0755));
  }
  const std::string reload = "systemctl --system daemon-reload";
  const std::vector<std::string> configure = {
      "deb-systemd-helper debian-installed vespera.timer",
      "deb-systemd-helper --quiet was-enabled vespera.timer",
      "deb-systemd-helper enable vespera.timer",
      "deb-systemd-helper update-state vespera.timer", reload};
  const std::vector<std::pair<std::string, std::vector<std::string>>> steps = {
      {"postinst configure", configure},
      {"prerm upgrade 0.29", {}},
      {"postrm upgrade 0.29", {}},
      {"postinst configure 0.29", configure},
      {"prerm remove", {"deb-systemd-invoke stop vespera.timer"}},
      {"postrm remove", {reload}},
      {"postrm purge", {"deb-systemd-helper purge vespera.timer"}},
  };
  std::string script = "mount -t tmpfs tmpfs /run && mkdir -p /run/systemd/system || exit 97\n";
  for (const auto& [step, calls] : steps) {
    const std::string name = step.substr(0, step.find(' '));
    script += "echo '== " + step + "' >>" + ShellQuoted(log.string()) + "\n";
    script += "PATH=" + ShellQuoted(helpers.string()) + ":$PATH sh " +
              ShellQuoted((control / name).string()) + " " + step.substr(name.size() + 1) +
              " || echo \"exit $?\" >>" + ShellQuoted(log.string()) + "\n";
  }
  const ChildResult run = RunIn({"unshare", "--mount", "sh", "-c", script});
  if (run.ExitCode == 97) GTEST_SKIP() << "no mount namespace can be made here: " << run.Err;
  ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
  std::map<std::string, std::vector<std::string>> seen;
  std::string step;
  for (const std::string& line : LinesOf(ReadFileBytes(log))) {
    if (line.starts_with("== ")) {
      step = line.substr(3);
      seen[step];
    } else {
      seen[step].push_back(line);
      EXPECT_EQ(line.find("start"), std::string::npos) << step << ": " << line;
    }
  }
  for (const auto& [name, calls] : steps) EXPECT_EQ(seen[name], calls) << name;
}

}  // namespace
