/*
 * Checks the reading of the command line from the single parameter up to the whole list. Tables of
 * parameter lists are run through NormaliseSwitch, ApplySwitches, IgnoredOptions and AsksForCheck,
 * and the outcome, the settings and the ignored parameters are compared. Many lists hold two
 * switches that end the walk, or a switch after the ending one, to pin down that the first one
 * decides. The emulations without names and the console report have tests of their own.
 */
#include "generator/switches.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(Switches, NormalisedBeforeTheyAreCompared) {
  const struct {
    const char* Parameter;
    const char* Normalised;
  } cases[] = {
      {"/sysop", "-SYSOP"},   {"-Sysop", "-SYSOP"}, {"--SYSOP", "--SYSOP"},
      {"x/y", "X/Y"},         {"/", "-"},           {"", ""},
      {"/\x84nsi", "-\x84NSI"},  // only a to z change case
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormaliseSwitch(c.Parameter), c.Normalised) << c.Parameter;
  }
  // Of these 201 characters the first 127 are kept: the slash, now "-", and 126 letters.
  EXPECT_EQ(NormaliseSwitch("/" + std::string(200, 'a')), "-" + std::string(126, 'A'));
}

// The flags are the whole state expected after the walk, not just what changed, so a switch that
// touches a second setting is noticed.
struct SwitchCase {
  std::vector<std::string> Parameters;
  SwitchOutcome Outcome;
  bool Sysop, Hidden, Handles, Ascii, Ansi, Avatar;
};

// Near misses such as "-SYSOPX", "SYSOP" and "--SYSOP" must change nothing, as only the whole text
// matches. "/?" before "--version" gives Help, and "--version" before "-?" gives Version: the
// order decides, not a rank among the switches.
TEST(Switches, EachSetsItsSettingUnknownOnesAreIgnored) {
  // Defaults: no sysop, hidden callers listed, no handles, every emulation on.
  const SwitchCase cases[] = {
      {{}, SwitchOutcome::Run, false, true, false, true, true, true},
      {{"/sysop"}, SwitchOutcome::Run, true, true, false, true, true, true},
      {{"-Sysop"}, SwitchOutcome::Run, true, true, false, true, true, true},
      {{"--SYSOP", "-SYSOPX", "SYSOP"}, SwitchOutcome::Run, false, true, false, true, true, true},
      {{"-handles", "/NOASCII", "-noansi"}, SwitchOutcome::Run, false, true, true, false, false, true},
      {{"-NOAVATAR"}, SwitchOutcome::Run, false, true, false, true, true, false},
      {{"-NOASCII", "-HELP", "-SYSOP"}, SwitchOutcome::Help, false, true, false, false, true, true},
      {{"/?"}, SwitchOutcome::Help, false, true, false, true, true, true},
      {{"-help"}, SwitchOutcome::Help, false, true, false, true, true, true},
      {{"--help"}, SwitchOutcome::Usage, false, true, false, true, true, true},
      {{"-SYSOP", "--Help", "-HANDLES"}, SwitchOutcome::Usage, true, true, false, true, true, true},
      {{"/-help", "-?"}, SwitchOutcome::Usage, false, true, false, true, true, true},
      {{"--version"}, SwitchOutcome::Version, false, true, false, true, true, true},
      {{"-NOASCII", "--VERSION", "-NOANSI", "-?"}, SwitchOutcome::Version, false, true, false,
       false, true, true},
      {{"/?", "--version"}, SwitchOutcome::Help, false, true, false, true, true, true},
      {{"-VERSION", "/VERSION", "--versions", "---help", "--?"}, SwitchOutcome::Run, false, true,
       false, true, true, true},
  };
  for (const SwitchCase& c : cases) {
    Settings settings;
    SetDefaults(settings);
    // Set after the defaults so that the table's Hidden column does not depend on them. It stays
    // true in each case; the switch itself is tested further down from false.
    settings.IncludeHidden = true;
    EXPECT_EQ(ApplySwitches(settings, c.Parameters), c.Outcome);
    // Names the failing case by its parameters, since the table rows have no names.
    std::string shown;
    for (const std::string& p : c.Parameters) shown += p + " ";
    EXPECT_EQ(settings.IncludeSysop, c.Sysop) << shown;
    EXPECT_EQ(settings.IncludeHidden, c.Hidden) << shown;
    EXPECT_EQ(settings.UseHandles, c.Handles) << shown;
    EXPECT_EQ(settings.ASCII, c.Ascii) << shown;
    EXPECT_EQ(settings.ANSi, c.Ansi) << shown;
    EXPECT_EQ(settings.AVATAR, c.Avatar) << shown;
  }
}

// The list with "--version" before "-help" and the one with "--help" before "--version" show that
// the walk stops at the first ending switch here too.
TEST(Switches, OutcomeWithoutSettingsIsThatOfApplying) {
  EXPECT_EQ(SwitchOutcomeOf({}), SwitchOutcome::Run);
  EXPECT_EQ(SwitchOutcomeOf({"-sysop", "--version", "-help"}), SwitchOutcome::Version);
  EXPECT_EQ(SwitchOutcomeOf({"-noansi", "--help", "--version"}), SwitchOutcome::Usage);
  EXPECT_EQ(SwitchOutcomeOf({"-noansi", "-help", "--version"}), SwitchOutcome::Help);
}

// Every parameter that is no switch, as given, up to one that ends the
// switches.
TEST(Switches, TheIgnoredOnesAreThoseThatAreNoSwitch) {
  // The last case is the nine characters of -NOAVATAR and 200 blanks. Blanks are not trimmed, so
  // the 127 characters compared are not the switch and the whole parameter is listed. An empty
  // parameter is listed as well.
  const struct {
    std::vector<std::string> Parameters;
    std::vector<std::string> Ignored;
  } cases[] = {
      {{}, {}},
      {{"-SYSOP", "/hidden", "-Handles", "-noascii", "/NOANSI", "-NoAvatar"}, {}},
      {{"--noavatar"}, {"--noavatar"}},
      {{"--dry-run"}, {"--dry-run"}},
      {{"-NOAVTAR"}, {"-NOAVTAR"}},
      {{"--SYSOP", "-SYSOPX", "SYSOP", "", "-NOANSI", "x y"}, {"--SYSOP", "-SYSOPX", "SYSOP", "", "x y"}},
      {{"--versions", "---help", "--?", "-VERSION"}, {"--versions", "---help", "--?", "-VERSION"}},
      // Nothing after the switch that ends them is looked at.
      {{"--dry-run", "-?", "--later"}, {"--dry-run"}},
      {{"--dry-run", "--help", "--later"}, {"--dry-run"}},
      {{"--version", "--later"}, {}},
      // A long parameter is reported whole, though compared by its first 127.
      {{"-" + std::string(200, 'x')}, {"-" + std::string(200, 'x')}},
      {{"-NOAVATAR" + std::string(200, ' ')}, {"-NOAVATAR" + std::string(200, ' ')}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IgnoredOptions(c.Parameters), c.Ignored) << ::testing::PrintToString(c.Parameters);
  }
}

TEST(Switches, EachIgnoredOptionIsReportedOnTheErrorStream) {
  std::ostringstream out;
  std::ostringstream err;
  Console console = PlainConsole(out, err);
  // 152 characters, more than the 127 that are compared, so a report made from the normalised text
  // would come out short and in upper case.
  const std::string longOption = "--" + std::string(150, 'z');
  ReportIgnoredOptions(console, {"--noavatar", "-SYSOP", "--dry-run", longOption});
  // This line must arrive on the other stream, which shows that the report switches the console
  // back to progress.
  WriteColouredLine(console, 7, "next");
  EXPECT_EQ(err.str(), "Ignored option : --noavatar\nIgnored option : --dry-run\n"
                       "Ignored option : " + longOption + "\n");
  EXPECT_EQ(out.str(), "next\n");
}

TEST(Switches, HiddenSwitchTurnsHiddenCallersOn) {
  Settings settings;
  SetDefaults(settings);
  // Starts from false, because the switch can only turn the setting on and would otherwise show no
  // effect.
  settings.IncludeHidden = false;
  ApplySwitches(settings, {"-hidden"});
  EXPECT_TRUE(settings.IncludeHidden);
}

TEST(Emulations, SwitchedOffWhenNoCallerOrMailNameIsSet) {
  Settings settings;
  SetDefaults(settings);
  // ASCII: only the FaxIn name is left; ANSI: only Outbound; AVATAR: all set.
  for (BulletinKind kind : {BulletinKind::Callers, BulletinKind::Inbound, BulletinKind::Outbound}) {
    // NameOf gives a reference into the settings, so clear() empties the stored name itself.
    NameOf(NamesOf(settings, kind), Emulation::Ascii).clear();
  }
  // One name of the three, Outbound, is left for ANSI, and one is enough to keep an emulation on.
  NameOf(NamesOf(settings, BulletinKind::Callers), Emulation::Ansi).clear();
  NameOf(NamesOf(settings, BulletinKind::Inbound), Emulation::Ansi).clear();
  SwitchOffUnnamedEmulations(settings);
  EXPECT_FALSE(settings.ASCII);
  EXPECT_TRUE(settings.ANSi);
  EXPECT_TRUE(settings.AVATAR);
}

// --check changes no setting, is no ignored option, and asks for the check
// unless a switch that ends them comes first.
TEST(Switches, CheckIsAnOptionOfItsOwn) {
  // "-check" with one dash and "--checks" are no options, while "/-check" is, as its slash becomes
  // the first dash. Where an ending switch is in the list, Check is false whichever of the two
  // comes first.
  const struct {
    std::vector<std::string> Parameters;
    bool Check;
    SwitchOutcome Outcome;
  } cases[] = {
      {{"--check"}, true, SwitchOutcome::Run},
      {{"--CHECK"}, true, SwitchOutcome::Run},
      {{"/-check"}, true, SwitchOutcome::Run},
      {{"-NOAVATAR", "--check", "-SYSOP"}, true, SwitchOutcome::Run},
      {{"--dry-run", "--check"}, true, SwitchOutcome::Run},
      {{"-check"}, false, SwitchOutcome::Run},
      {{"--checks"}, false, SwitchOutcome::Run},
      {{"-?", "--check"}, false, SwitchOutcome::Help},
      {{"--check", "-?"}, false, SwitchOutcome::Help},
      {{"--check", "--help"}, false, SwitchOutcome::Usage},
      {{"--version", "--check"}, false, SwitchOutcome::Version},
      {{}, false, SwitchOutcome::Run},
  };
  for (const auto& c : cases) {
    const std::string shown = ::testing::PrintToString(c.Parameters);
    EXPECT_EQ(AsksForCheck(c.Parameters), c.Check) << shown;
    Settings settings;
    SetDefaults(settings);
    EXPECT_EQ(ApplySwitches(settings, c.Parameters), c.Outcome) << shown;
    // Covers lists that mix --check with unknown parameters: "--dry-run" may be listed as ignored,
    // --check may not.
    for (const std::string& ignored : IgnoredOptions(c.Parameters)) {
      EXPECT_NE(SwitchWordOf(ignored), SwitchWord::Check) << shown;
    }
  }
  EXPECT_EQ(IgnoredOptions({"--check", "-check"}), std::vector<std::string>{"-check"});
  Settings settings;
  SetDefaults(settings);
  // --check does not end the walk, so the -SYSOP after it must still take effect.
  ApplySwitches(settings, {"--check", "-SYSOP"});
  EXPECT_TRUE(settings.IncludeSysop);
}

}  // namespace
