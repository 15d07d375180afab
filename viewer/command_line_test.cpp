/*
 * Checks the parsing of the viewer's arguments through tables of command lines: sound ones with
 * the options they give, and faulty ones with the exact error text. A last test keeps the usage
 * text in step with the switches.
 */
#include "viewer/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ViewerCommandLine, SoundCommandLines) {
  struct Case {
    std::vector<std::string> Arguments;
    std::optional<Emulation> As;
    bool Html;
    std::vector<std::string> Files;
  };
  // Flavour names are accepted in any letter case and a later "--as" replaces an earlier one.
  // After "--" even "--html" is a file name and leaves the HTML option off.
  const std::vector<Case> cases = {
      {{"VESPERA.ANS"}, std::nullopt, false, {"VESPERA.ANS"}},
      {{"--as", "avt", "a.txt", "b"}, Emulation::Avatar, false, {"a.txt", "b"}},
      {{"--as=ASC", "--html", "x.ans"}, Emulation::Ascii, true, {"x.ans"}},
      {{"x.ans", "--html", "--as", "Ans"}, Emulation::Ansi, true, {"x.ans"}},
      {{"--", "--html", "-"}, std::nullopt, false, {"--html", "-"}},
      // A lone "-" is a file name (standard input), not a switch.
      {{"-"}, std::nullopt, false, {"-"}},
      {{"--html", "-", "b.avt"}, std::nullopt, true, {"-", "b.avt"}},
      {{"--as", "asc", "--as", "avt", "f"}, Emulation::Avatar, false, {"f"}},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseViewerCommandLine(c.Arguments);
    // The first argument names the case in a failure; every command line in this table has one.
    EXPECT_EQ(parsed.Error, "") << c.Arguments[0];
    EXPECT_EQ(parsed.Options.As, c.As) << c.Arguments[0];
    EXPECT_EQ(parsed.Options.Html, c.Html) << c.Arguments[0];
    EXPECT_EQ(parsed.Options.Files, c.Files) << c.Arguments[0];
    EXPECT_FALSE(parsed.Options.Help);
    EXPECT_FALSE(parsed.Options.Version);
  }
  // These run without a file, which must not count as an error when only help is asked for.
  for (const char* help : {"-h", "--help"}) {
    const ParsedCommandLine parsed = ParseViewerCommandLine({help});
    EXPECT_EQ(parsed.Error, "");
    EXPECT_TRUE(parsed.Options.Help);
  }
  const ParsedCommandLine version = ParseViewerCommandLine({"--version"});
  EXPECT_EQ(version.Error, "");
  EXPECT_TRUE(version.Options.Version);
}

TEST(ViewerCommandLine, UsageErrors) {
  struct Case {
    std::vector<std::string> Arguments;
    std::string Error;
  };
  // Unlike flavour names, switches must match in letter case, so "--HTML" is unknown. "--ass=ans"
  // shows that "--as" has to be followed directly by "=" or stand alone. An "--as" at the end is
  // reported as lacking its flavour, even with a file before it.
  const std::vector<Case> cases = {
      {{}, "no file to show"},
      {{"--html"}, "no file to show"},
      {{"--as"}, "--as needs a flavour: asc, ans or avt"},
      {{"f.ans", "--as"}, "--as needs a flavour: asc, ans or avt"},
      {{"--as", "ansi", "f"}, "unknown flavour \"ansi\" (asc, ans or avt)"},
      {{"--as=", "f"}, "unknown flavour \"\" (asc, ans or avt)"},
      {{"-x", "f"}, "unknown switch \"-x\""},
      {{"f", "--HTML"}, "unknown switch \"--HTML\""},
      {{"--VERSION"}, "unknown switch \"--VERSION\""},
      {{"--ass=ans", "f"}, "unknown switch \"--ass=ans\""},
  };
  for (const Case& c : cases) {
    // One case has no arguments at all, so its first cannot be read for the message.
    EXPECT_EQ(ParseViewerCommandLine(c.Arguments).Error, c.Error)
        << (c.Arguments.empty() ? "(none)" : c.Arguments[0]);
  }
}

TEST(ViewerCommandLine, UsageNamesEverySwitch) {
  const std::string usage = ViewerUsage();
  // A search backwards from position 0 can match only at the very start, so this tests how the
  // text begins.
  EXPECT_EQ(usage.rfind("usage: vesview [--as asc|ans|avt] [--html] FILE...\n", 0), 0u);
  for (const char* name : {"--as", "--html", "--help", "--version"}) EXPECT_NE(usage.find(name), std::string::npos);
}

}  // namespace
