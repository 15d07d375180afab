#include "generator/run_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "generator/usage_text.h"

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
  EXPECT_EQ(NormaliseSwitch("/" + std::string(200, 'a')), "-" + std::string(126, 'A'));
}

struct SwitchCase {
  std::vector<std::string> Parameters;
  SwitchOutcome Outcome;
  bool Sysop, Hidden, Handles, Ascii, Ansi, Avatar;
};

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
    settings.IncludeHidden = true;
    EXPECT_EQ(ApplySwitches(settings, c.Parameters), c.Outcome);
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

TEST(Switches, OutcomeWithoutSettingsIsThatOfApplying) {
  EXPECT_EQ(SwitchOutcomeOf({}), SwitchOutcome::Run);
  EXPECT_EQ(SwitchOutcomeOf({"-sysop", "--version", "-help"}), SwitchOutcome::Version);
  EXPECT_EQ(SwitchOutcomeOf({"-noansi", "--help", "--version"}), SwitchOutcome::Usage);
  EXPECT_EQ(SwitchOutcomeOf({"-noansi", "-help", "--version"}), SwitchOutcome::Help);
}

// Every parameter that is no switch, as given, up to one that ends the
// switches.
TEST(Switches, TheIgnoredOnesAreThoseThatAreNoSwitch) {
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
  const std::string longOption = "--" + std::string(150, 'z');
  ReportIgnoredOptions(console, {"--noavatar", "-SYSOP", "--dry-run", longOption});
  WriteColouredLine(console, 7, "next");
  EXPECT_EQ(err.str(), "Ignored option : --noavatar\nIgnored option : --dry-run\n"
                       "Ignored option : " + longOption + "\n");
  EXPECT_EQ(out.str(), "next\n");
}

// --version is the one line on the progress stream, whatever stands after
// it; --help is the usage, -? the help screen.
TEST(Run, VersionAndHelpEndTheRunWithZero) {
  std::ostringstream progress;
  std::ostringstream errors;
  EXPECT_EQ(RunGenerator({"-NOASCII", "--Version", "-?"}, progress, errors), 0);
  EXPECT_EQ(progress.str(), "vespera v0.29\n");
  EXPECT_EQ(errors.str(), "");

  std::ostringstream dosHelp;
  std::ostringstream longHelp;
  std::ostringstream noErrors;
  EXPECT_EQ(RunGenerator({"-?"}, dosHelp, noErrors), 0);
  EXPECT_EQ(RunGenerator({"--dry-run", "--help", "-?"}, longHelp, noErrors), 0);
  EXPECT_NE(dosHelp.str(), "");
  EXPECT_EQ(longHelp.str(), UsageText());
  EXPECT_EQ(noErrors.str(), "");
}

TEST(Run, VersionThatCannotBeWrittenIsAFailure) {
  std::ostringstream progress;
  std::ostringstream errors;
  progress.setstate(std::ios::badbit);
  EXPECT_EQ(RunGenerator({"--version"}, progress, errors), RunErrorExitCode);
}

TEST(Switches, HiddenSwitchTurnsHiddenCallersOn) {
  Settings settings;
  SetDefaults(settings);
  settings.IncludeHidden = false;
  ApplySwitches(settings, {"-hidden"});
  EXPECT_TRUE(settings.IncludeHidden);
}

TEST(Emulations, SwitchedOffWhenNoCallerOrMailNameIsSet) {
  Settings settings;
  SetDefaults(settings);
  // ASCII: only the FaxIn name is left; ANSI: only Outbound; AVATAR: all set.
  for (BulletinKind kind : {BulletinKind::Callers, BulletinKind::Inbound, BulletinKind::Outbound}) {
    NameOf(NamesOf(settings, kind), Emulation::Ascii).clear();
  }
  NameOf(NamesOf(settings, BulletinKind::Callers), Emulation::Ansi).clear();
  NameOf(NamesOf(settings, BulletinKind::Inbound), Emulation::Ansi).clear();
  SwitchOffUnnamedEmulations(settings);
  EXPECT_FALSE(settings.ASCII);
  EXPECT_TRUE(settings.ANSi);
  EXPECT_TRUE(settings.AVATAR);
}

class BulletinFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    Dir = std::filesystem::temp_directory_path() /
          ("vespera_run_sequence_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(random()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::string DosDir() const { return Dir.string() + "\\"; }
  std::filesystem::path Dir;
};

TEST_F(BulletinFile, IsCreatedOrEmptiedUnderItsExistingName) {
  { std::ofstream(Dir / "vespera.asc") << "yesterday's bulletin"; }
  BulletinSet bulletins;
  EmptyBulletinFile(bulletins, DosDir(), "VESPERA.ASC");
  EmptyBulletinFile(bulletins, DosDir(), "VESPERA.ANS");
  EmptyBulletinFile(bulletins, DosDir(), "");
  EXPECT_EQ(bulletins.Bulletins.size(), 2u);
  CommitBulletins(bulletins);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Dir)) {
    names.push_back(entry.path().filename().string());
    EXPECT_EQ(std::filesystem::file_size(entry.path()), 0u) << names.back();
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"VESPERA.ANS", "vespera.asc"}));
}

TEST_F(BulletinFile, IsReplacedNotCutUnderAReaderOfTheOldOne) {
  { std::ofstream(Dir / "VESPERA.ASC") << "yesterday's bulletin"; }
  std::ifstream reader(Dir / "VESPERA.ASC", std::ios::binary);
  ASSERT_TRUE(reader.is_open());
  BulletinSet bulletins;
  EmptyBulletinFile(bulletins, DosDir(), "VESPERA.ASC");
  EXPECT_EQ(std::filesystem::file_size(Dir / "VESPERA.ASC"), 20u) << "emptied only when placed";
  CommitBulletins(bulletins);
  const std::string seen{std::istreambuf_iterator<char>(reader), std::istreambuf_iterator<char>()};
  EXPECT_EQ(seen, "yesterday's bulletin");
  EXPECT_EQ(std::filesystem::file_size(Dir / "VESPERA.ASC"), 0u);
}

TEST_F(BulletinFile, ThatCannotBeCreatedIsARunTimeFailure) {
  std::filesystem::create_directories(Dir / "VESPERA.ASC");
  BulletinSet bulletins;
  EXPECT_THROW(EmptyBulletinFile(bulletins, DosDir(), "VESPERA.ASC"), RunError);
  EXPECT_THROW(EmptyBulletinFile(bulletins, DosDir() + "MISSING\\", "VESPERA.ASC"), RunError);
  EXPECT_TRUE(bulletins.Bulletins.empty());
}

}  // namespace
