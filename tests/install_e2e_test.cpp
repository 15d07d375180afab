// The installation of this build: cmake --install into a prefix of its own
// puts every built program into bin, its manual page into share/man/man1 and
// the page of the control file into share/man/man5, and nothing else; the
// installed programs answer --version and --help, look for VESPERA.CTL in
// the directory configured for them, and man finds and renders every page
// without a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/control_reader.h"
#include "common/host/control_dir.h"
#include "common/control_writer.h"
#include "common/settings_schema.h"
#include "common/text.h"
#include "generator/fatal_error.h"
#include "generator/help_screen.h"
#include "generator/usage_text.h"
#include "tests/support/unprivileged.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;

struct Program {
  std::string Name;
  std::string ManualSource;  // the page in the source tree
};

// The programs this build has.
std::vector<Program> BuiltPrograms() {
  std::vector<Program> programs = {{"vespera", "generator/vespera.1"}};
#ifdef VESCFG_BIN
  programs.push_back({"vescfg", "utility/vescfg.1"});
#endif
#ifdef VESVIEW_BIN
  programs.push_back({"vesview", "viewer/vesview.1"});
#endif
  return programs;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::size_t first = line.find_first_not_of(' ');
    lines.push_back(first == std::string::npos ? "" : line.substr(first));
  }
  return lines;
}

bool HasLineStartingWith(const std::vector<std::string>& lines, const std::string& start) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.starts_with(start); });
}

bool ManAvailable() { return std::system("command -v man >/dev/null 2>&1") == 0; }

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A name of its own, so that the suites of several builds may run at
    // the same time.
    std::random_device random;
    Root = fs::temp_directory_path() / ("vespera_install_" + std::to_string(random()));
    fs::create_directories(Root / "work");
    Prefix = Root / "prefix";
    ChildRun run;
    run.WorkDir = Root / "work";
    run.Args = {"--install", VESPERA_BINARY_DIR, "--prefix", Prefix.string()};
    Install = RunChild("cmake", run);
  }
  static void TearDownTestSuite() { fs::remove_all(Root); }
  void SetUp() override { ASSERT_EQ(Install.ExitCode, 0) << Install.Out << Install.Err; }

  static ChildResult RunInstalled(const std::string& program, std::vector<std::string> args,
                                  std::map<std::string, std::string> env = {}) {
    ChildRun run;
    run.WorkDir = Root / "work";
    run.Args = std::move(args);
    run.Env = std::move(env);
    return RunChild((Prefix / "bin" / program).string(), run);
  }

  static fs::path ManualPage(const std::string& program) {
    return Prefix / "share" / "man" / "man1" / (program + ".1");
  }

  // The page as man shows it, in plain ASCII, `width` columns wide.
  static ChildResult RenderManual(const std::string& program, int width) {
    return RenderPage(ManualPage(program), width);
  }
  static ChildResult RenderPage(const fs::path& page, int width) {
    ChildRun run;
    run.WorkDir = Root / "work";
    run.Env = {{"LC_ALL", "C"}, {"MANWIDTH", std::to_string(width)}};
    run.Args = {"--warnings=w", "-l", page.string()};
    return RunChild("man", run);
  }

  static inline fs::path Root;
  static inline fs::path Prefix;
  static inline ChildResult Install;
};

TEST_F(Installed, EveryProgramAndItsManualPageAndNothingElse) {
  std::set<std::string> expected;
  for (const Program& program : BuiltPrograms()) {
    expected.insert("bin/" + program.Name);
    expected.insert("share/man/man1/" + program.Name + ".1");
    const fs::path binary = Prefix / "bin" / program.Name;
    ASSERT_TRUE(fs::is_regular_file(binary)) << binary;
    EXPECT_NE(fs::status(binary).permissions() & fs::perms::others_exec, fs::perms::none)
        << binary << " is not executable by everyone";
    EXPECT_EQ(ReadFileBytes(ManualPage(program.Name)),
              ReadFileBytes(fs::path(VESPERA_SOURCE_DIR) / program.ManualSource))
        << program.Name;
  }
  expected.insert("share/man/man5/vespera.ctl.5");
  EXPECT_EQ(ReadFileBytes(Prefix / "share" / "man" / "man5" / "vespera.ctl.5"),
            ReadFileBytes(fs::path(VESPERA_SOURCE_DIR) / "common" / "vespera.ctl.5"));
  std::set<std::string> installed;
  for (const auto& entry : fs::recursive_directory_iterator(Prefix)) {
    if (!entry.is_directory()) installed.insert(fs::relative(entry.path(), Prefix).string());
  }
  EXPECT_EQ(installed, expected);
}

// What each installed program answers to --version and --help, word for
// word: the usage names the configured directory of the control file.
TEST_F(Installed, ProgramsAnswerHelpAndVersion) {
  const std::string configured = std::string(VESPERA_CONFIGURED_CONTROL_DIR) + "/";
  // The generator's usage as its unit writes it, for the configured
  // directory instead of this build tree's.
  std::string vesperaUsage = UsageText();
  const std::string built = "                   " + DefaultControlDirectory() + "\n";
  ASSERT_NE(vesperaUsage.find(built), std::string::npos) << vesperaUsage;
  vesperaUsage.replace(vesperaUsage.find(built), built.size(),
                       "                   " + configured + "\n");
  const struct {
    std::string Program;
    const char* Switch;
    std::string Out;
  } cases[] = {
      {"vespera", "--version", "vespera v0.29\n"},
      {"vespera", "--help", vesperaUsage},
#ifdef VESCFG_BIN
      {"vescfg", "--version", "vescfg v0.29\n"},
      {"vescfg", "--help",
       "usage: vescfg\n"
       "Edits VESPERA.CTL, the control file of vespera, in menus on a terminal\n"
       "of at least 80 x 24. The file is in the directory named by VESPERA;\n"
       "without it in " +
           configured +
           "\n"
           "  --help     show this text\n"
           "  --version  show the version\n"
           "See vescfg(1) and vespera.ctl(5).\n"},
#endif
#ifdef VESVIEW_BIN
      {"vesview", "--version", "vesview v0.29\n"},
      {"vesview", "--help",
       "usage: vesview [--as asc|ans|avt] [--html] FILE...\n"
       "Shows display files as the BBS shows them to a caller.\n"
       "  --as asc|ans|avt  draw every file as plain ASCII, ANSI or AVATAR\n"
       "                    (by default the extension .ASC, .ANS or .AVT says)\n"
       "  --html            write one web page instead of terminal lines\n"
       "  -h, --help        show this text\n"
       "  --version         show the version\n"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Program + " " + c.Switch);
    const ChildResult result = RunInstalled(c.Program, {c.Switch});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, c.Out);
    EXPECT_EQ(result.Err, "");
  }
}

// --version ends the generator's run before anything is read: without RA
// (otherwise stop 1) and with options before it.
TEST_F(Installed, VesperaVersionComesBeforeTheRun) {
  const struct {
    std::vector<std::string> Args;
  } cases[] = {
      {{"--version"}},
      {{"--VERSION"}},
      {{"-SYSOP", "/noascii", "--Version", "-?"}},
  };
  for (const auto& c : cases) {
    const ChildResult result = RunInstalled("vespera", c.Args);
    EXPECT_EQ(result.ExitCode, 0) << ::testing::PrintToString(c.Args) << result.Err;
    EXPECT_EQ(result.Out, "vespera v0.29\n") << ::testing::PrintToString(c.Args);
    EXPECT_EQ(result.Err, "");
  }
}

// On a terminal of 80 x 25 (where a run draws its banner) --version is still
// the one line, without a single escape byte.
TEST_F(Installed, VesperaVersionOnATerminalIsOneLine) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script";
  const auto onTerminal = [](const std::string& args) {
    ChildRun run;
    run.WorkDir = Root / "work";
    run.Env = {{"TERM", "xterm"}};
    run.Args = {"-qec",
                "stty cols 80 rows 25; exec " + ShellQuoted((Prefix / "bin" / "vespera").string()) +
                    " " + args,
                "/dev/null"};
    return RunChild("script", run);
  };
  const ChildResult help = onTerminal("-?");
  ASSERT_EQ(help.ExitCode, 0) << help.Err;
  ASSERT_NE(help.Out.find('\x1B'), std::string::npos) << "the help screen was not drawn";
  const ChildResult version = onTerminal("--version");
  EXPECT_EQ(version.ExitCode, 0) << version.Err;
  EXPECT_EQ(version.Out, "vespera v0.29\r\n");
}

// --help is the Unix usage, -? and -HELP the help screen of the switches.
TEST_F(Installed, VesperaHelpIsTheUsageAndMinusQuestionTheHelpScreen) {
  const ChildResult screen = RunInstalled("vespera", {"-?"});
  ASSERT_EQ(screen.ExitCode, 0);
  ASSERT_NE(screen.Out, "");
  EXPECT_NE(screen.Out.find("-? -HELP           Display this help screen"), std::string::npos);
  const ChildResult usage = RunInstalled("vespera", {"--help"});
  ASSERT_EQ(usage.ExitCode, 0);
  EXPECT_EQ(usage.Err, "");
  EXPECT_TRUE(usage.Out.starts_with("Usage: vespera ")) << usage.Out;
  EXPECT_NE(usage.Out, screen.Out);
  for (const char* word : {"--check", "--version", "VESPERA_DRIVE_X", "RA ", "BGFAX", "TASK",
                           "VESPERA.CTL", "see vespera(1) and vespera.ctl(5)"}) {
    EXPECT_NE(usage.Out.find(word), std::string::npos) << word << " is not in the usage";
  }
  const struct {
    std::vector<std::string> Args;
    const ChildResult& Expected;
  } cases[] = {
      {{"--HELP"}, usage},
      {{"-NOASCII", "--help"}, usage},
      {{"--help", "-?"}, usage},
      {{"-HELP"}, screen},
      {{"/help"}, screen},
      // The help screen comes first when it stands before --version.
      {{"-HELP", "--version"}, screen},
  };
  for (const auto& c : cases) {
    const ChildResult result = RunInstalled("vespera", c.Args);
    EXPECT_EQ(result.ExitCode, 0) << ::testing::PrintToString(c.Args);
    EXPECT_EQ(result.Out, c.Expected.Out) << ::testing::PrintToString(c.Args);
    EXPECT_EQ(result.Err, "") << ::testing::PrintToString(c.Args);
  }
}

TEST_F(Installed, ManFindsAndRendersEveryPageWithoutWarnings) {
  if (!ManAvailable()) GTEST_SKIP() << "man is not installed";
  for (const Program& program : BuiltPrograms()) {
    ChildRun run;
    run.WorkDir = Root / "work";
    run.Args = {"-M", (Prefix / "share" / "man").string(), "-w", program.Name};
    const ChildResult where = RunChild("man", run);
    EXPECT_EQ(where.ExitCode, 0) << where.Err;
    EXPECT_EQ(where.Out, ManualPage(program.Name).string() + "\n");

    const ChildResult page = RenderManual(program.Name, 80);
    EXPECT_EQ(page.ExitCode, 0) << program.Name;
    EXPECT_EQ(page.Err, "") << program.Name;
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS"}) {
      EXPECT_NE(page.Out.find("\n" + std::string(section) + "\n"), std::string::npos)
          << program.Name << " has no section " << section;
    }
    std::string header = program.Name + "(1)";
    std::transform(header.begin(), header.end(), header.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    EXPECT_TRUE(page.Out.starts_with(header)) << page.Out.substr(0, 80);
    // The NAME line: the name, a dash, what it does (blanks widened to fill
    // the line).
    const std::vector<std::string> lines = Lines(page.Out);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      if (!line.starts_with(program.Name + " ")) return false;
      const std::size_t dash = line.find_first_not_of(' ', program.Name.size());
      return line.compare(dash, 2, "- ") == 0;
    })) << program.Name << " has no NAME line";
  }
}

// The page of the control file: found by man in section 5, rendered
// without a warning, in the sections it is read by.
TEST_F(Installed, ManRendersThePageOfTheControlFile) {
  if (!ManAvailable()) GTEST_SKIP() << "man is not installed";
  const fs::path page = Prefix / "share" / "man" / "man5" / "vespera.ctl.5";
  ChildRun where;
  where.WorkDir = Root / "work";
  where.Args = {"-M", (Prefix / "share" / "man").string(), "-w", "5", "vespera.ctl"};
  const ChildResult found = RunChild("man", where);
  EXPECT_EQ(found.ExitCode, 0) << found.Err;
  EXPECT_EQ(found.Out, page.string() + "\n");
  const ChildResult rendered = RenderPage(page, 80);
  EXPECT_EQ(rendered.ExitCode, 0);
  EXPECT_EQ(rendered.Err, "");
  EXPECT_TRUE(rendered.Out.starts_with("VESPERA.CTL(5)")) << rendered.Out.substr(0, 80);
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "HOW THE FILE IS READ",
                              "SAVING WITH VESCFG", "SYSTEM", "COLOURS", "FILE NAMES", "EXAMPLE",
                              "FILES", "SEE ALSO"}) {
    EXPECT_NE(rendered.Out.find("\n" + std::string(section) + "\n"), std::string::npos)
        << "no section " << section;
  }
  for (const char* word : {"code page 437", "Ctrl-Z", "255 characters", "CR LF",
                           "vespera --check", "/etc/vespera/VESPERA.CTL",
                           "/usr/local/etc/vespera/VESPERA.CTL"}) {
    EXPECT_NE(rendered.Out.find(word), std::string::npos) << word;
  }
}

// Every setting of the schema has an entry in the page that gives its
// default as the utility writes it and names every synonym the reader
// takes; the shortcut keys of every bulletin have one too.
TEST_F(Installed, ThePageOfTheControlFileDescribesEveryKey) {
  if (!ManAvailable()) GTEST_SKIP() << "man is not installed";
  // Wide enough that no entry is broken over two lines.
  const ChildResult rendered =
      RenderPage(Prefix / "share" / "man" / "man5" / "vespera.ctl.5", 1000);
  ASSERT_EQ(rendered.ExitCode, 0) << rendered.Err;
  const std::vector<std::string> lines = Lines(rendered.Out);
  const auto entryOf = [&](std::string_view key) -> std::string {
    for (const std::string& line : lines) {
      if (line.starts_with(std::string(key) + "  ")) return line;
    }
    return {};
  };
  Settings defaults;
  SetDefaults(defaults);
  for (const SettingRow& row : SettingRows()) {
    SCOPED_TRACE(std::string(row.Key));
    const std::string entry = entryOf(row.Key);
    ASSERT_NE(entry, "") << row.Key << " has no entry";
    const std::string value = WrittenValueText(defaults, row);
    EXPECT_NE(entry.find("Default: " + value + "."), std::string::npos)
        << row.Key << ": no \"Default: " << value << ".\" in\n" << entry;
    for (std::string_view synonym : row.Synonyms) {
      if (synonym.empty()) continue;
      EXPECT_NE(LowerCase(entry).find(std::string(synonym)), std::string::npos)
          << synonym << " is not named in the entry of " << row.Key;
    }
  }
  for (const EveryBulletinKey& shortcut : EveryBulletinKeys()) {
    EXPECT_NE(entryOf(shortcut.Key), "") << shortcut.Key << " has no entry";
  }
}

// The crontab lines of the examples call the program by its full path:
// cron's PATH is /usr/bin:/bin.
TEST_F(Installed, CrontabExamplesNameTheProgramByItsPath) {
  if (!ManAvailable()) GTEST_SKIP() << "man is not installed";
  const ChildResult page = RenderManual("vespera", 1000);
  ASSERT_EQ(page.ExitCode, 0) << page.Err;
  const std::regex schedule("^([0-9*/,-]+ ){5}(.*)$");
  int entries = 0;
  for (const std::string& line : Lines(page.Out)) {
    std::smatch match;
    if (!std::regex_match(line, match, schedule)) continue;
    ++entries;
    EXPECT_TRUE(match[2].str().starts_with("/")) << line;
    EXPECT_NE(match[2].str().find("/bin/vespera "), std::string::npos) << line;
  }
  EXPECT_GT(entries, 0) << "the page has no crontab example";
}

// Without VESPERA an installed program looks for VESPERA.CTL in the
// directory configured for it, never in its own bin directory; one run
// from the build tree in its own directory.
TEST_F(Installed, ProgramsLookForTheControlFileInTheConfiguredDirectory) {
  const std::string configured = std::string(VESPERA_CONFIGURED_CONTROL_DIR) + "/VESPERA.CTL";
  const std::string absent = configured + " not found, the defaults apply";
  // No RA: a check started as root would find no user to become.
  const std::map<std::string, std::string> asTester = {{"VESPERA_USER", TestUserName()}};
  const ChildResult check = RunInstalled("vespera", {"--check"}, asTester);
  const std::vector<std::string> lines = Lines(check.Out);
  ASSERT_GE(lines.size(), 2u) << check.Err;
  EXPECT_TRUE(lines[1] == "Control file : " + configured || lines[1] == "Control file : " + absent)
      << lines[1];
  EXPECT_EQ(check.Out.find((Prefix / "bin").string()), std::string::npos) << check.Out;

  const ChildResult usage = RunInstalled("vespera", {"--help"});
  EXPECT_NE(usage.Out.find("\n                   " + std::string(VESPERA_CONFIGURED_CONTROL_DIR) +
                           "/\n"),
            std::string::npos)
      << usage.Out;
#ifdef VESCFG_BIN
  const ChildResult utility = RunInstalled("vescfg", {"--help"});
  EXPECT_NE(utility.Out.find("without it in " + std::string(VESPERA_CONFIGURED_CONTROL_DIR) +
                             "/\n"),
            std::string::npos)
      << utility.Out;
  ChildRun built;
  built.WorkDir = Root / "work";
  built.Args = {"--help"};
  const ChildResult ownDirectory = RunChild(VESCFG_BIN, built);
  EXPECT_NE(ownDirectory.Out.find("without it in " +
                                  fs::canonical(fs::path(VESCFG_BIN).parent_path()).string() +
                                  "/\n"),
            std::string::npos)
      << ownDirectory.Out;
#endif
  // With VESPERA the variable wins.
  const ChildResult chosen = RunInstalled(
      "vespera", {"--check"},
      {{"VESPERA", (Root / "work").string()}, {"VESPERA_USER", TestUserName()}});
  ASSERT_GE(Lines(chosen.Out).size(), 2u) << chosen.Out;
  EXPECT_TRUE(Lines(chosen.Out)[1].starts_with("Control file : " + (Root / "work").string()))
      << chosen.Out;
}

// The words of the OPTIONS section, split at blanks and commas.
std::set<std::string> OptionsOfPage(const std::string& page) {
  const std::size_t start = page.find("\nOPTIONS\n");
  const std::size_t end = page.find("\nENVIRONMENT\n");
  std::set<std::string> words;
  if (start == std::string::npos || end == std::string::npos || end < start) return words;
  std::string section = page.substr(start, end - start);
  std::replace(section.begin(), section.end(), ',', ' ');
  std::istringstream in(section);
  for (std::string word; in >> word;) words.insert(word);
  return words;
}

// The directories of the messages as the page names them.
RunContext PlaceholderDirectories(int code) {
  RunContext run;
  run.RaDir = code == RaDirMissing ? "ra" : "ra\\";
  run.MailerDir = code == SetupFdCannotOpen  ? "fd\\"
                  : code == FdSysCannotOpen ? "im\\"
                                            : "mailer\\";
  run.SystemPath = "system\\";
  run.TextFilesPath = "textfiles\\";
  run.MailerLogDir = "log\\";
  run.User.Name = "user";
  run.User.Problem = "why";
  return run;
}

// Every planned stop with its message, and every option of the help screen,
// are in the generator's page.
TEST_F(Installed, VesperaPageListsEveryStopAndOption) {
  if (!ManAvailable()) GTEST_SKIP() << "man is not installed";
  // Wide enough that no entry is broken over two lines.
  const ChildResult page = RenderManual("vespera", 1000);
  ASSERT_EQ(page.ExitCode, 0) << page.Err;
  const std::vector<std::string> lines = Lines(page.Out);
  int stops = 0;
  for (int code = 1; code <= 255; ++code) {
    const std::string message = FatalErrorMessage(code, PlaceholderDirectories(code));
    if (message.empty()) continue;
    ++stops;
    std::string number = std::to_string(code);
    number.resize(7, ' ');
    EXPECT_TRUE(HasLineStartingWith(lines, number + message))
        << "stop " << code << " \"" << message << "\" is not in the page";
  }
  EXPECT_GT(stops, 0);
  EXPECT_TRUE(HasLineStartingWith(lines, "255    a run-time failure"));
  const std::set<std::string> documented = OptionsOfPage(page.Out);
  for (const std::string& help : HelpLines()) {
    const std::string text = help.substr(std::min(help.find_first_not_of(' '), help.size()));
    if (!text.starts_with("-")) continue;
    std::istringstream words(text.substr(0, text.find("  ")));
    for (std::string option; words >> option;) {
      EXPECT_TRUE(documented.contains(option)) << option << " is not in the page";
    }
  }
  for (const char* option : {"--help", "--version"}) {
    EXPECT_TRUE(documented.contains(option)) << option << " is not in the page";
  }
}

}  // namespace
