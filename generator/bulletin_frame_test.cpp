/*
 * Compares whole bulletins byte for byte. For each combination of bulletin, emulation and colours,
 * Expected spells an empty bulletin from the test support's layout helpers, while Written lets the
 * generator produce the same one in a temporary directory and reads it back. The footer and file
 * name tests need no files: they call WriteFooter and BulletinFileName directly.
 */
#include "generator/bulletin_frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>

#include "common/host/clock.h"
#include "generator/callers_bulletin.h"
#include "generator/fax_bulletins.h"
#include "generator/last_calls_pass.h"
#include "generator/mail_bulletins.h"
#include "generator/run_context.h"
#include "tests/support/bulletin_bytes.h"
#include "tests/support/bulletin_spelling.h"
#include "tests/support/file_bytes.h"
#include "tests/support/mailer_fixture.h"
#include "tests/support/param_name.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/temp_tree.h"

// The heading every bulletin opens with (grey on black, the cleared screen,
// the title, its underline, the column names and their rule), spelled from
// the bulletins' layout for every emulation and every colour the sysop can
// give its lines, and the footer that follows it when nothing is listed.

namespace {

namespace fs = std::filesystem;

// PrintTo uses these values as indexes into its list of names, so a new kind needs a name at the
// same place there.
enum class Kind { Callers, Inbound, Outbound, FaxIn, FaxOut };

// How the colour under test is given to the four heading lines.
enum class Given {
  TitleOnly,   // the title; the other lines keep their defaults
  AllFour,     // every heading line
  Alternating  // title c, underline c with the other brightness, then two more
};

const std::string SystemName = "Vespera BBS";
// Serves both as the clock's time and as the date given to the history file, so the two agree on
// the day.
const DateTime Today{1996, 1, 3, 12, 0, 0};

// With TitleOnly the other three lines keep the values a new MainColours starts with.
MainColours ColoursOf(Given given, int c) {
  const auto colour = [](int n) { return static_cast<ColourNumber>(n & 15); };
  MainColours colours;
  colours.Title = colour(c);
  if (given == Given::AllFour) {
    colours.TitleUnderline = colour(c);
    colours.Header = colour(c);
    colours.HeaderUnderline = colour(c);
  } else if (given == Given::Alternating) {
    // For c = 14 the title is 14, its underline 14 ^ 8 = 6, the header 17 & 15 = 1 and the
    // header's underline 25 & 15 = 9. The mask in colour() wraps the sums back into 0 to 15, and
    // each pair differs only in the brightness bit.
    colours.TitleUnderline = colour(c ^ 8);
    colours.Header = colour(c + 3);
    colours.HeaderUnderline = colour(c + 11);
  }
  return colours;
}

// The whole bulletin with nothing listed, as its layout spells it.
std::string Expected(Kind kind, Emulation e, const MainColours& colours, bool enterPrompt) {
  Spelling s;
  s.E = e;
  switch (kind) {
    case Kind::Callers:
      CallersHead(s, "Todays Callers to " + SystemName, false, colours);
      End(s);
      End(s);
      FooterLine(s, enterPrompt);
      break;
    case Kind::Inbound:
    case Kind::Outbound:
      MailHead(s,
               (kind == Kind::Inbound ? "Todays Inbound Mail To " : "Todays Outbound Mail From ") +
                   SystemName,
               colours);
      End(s);
      End(s);
      FooterLine(s, enterPrompt);
      break;
    case Kind::FaxIn:
    case Kind::FaxOut:
      FaxHead(s, (kind == Kind::FaxIn ? "Todays FAX's to " : "Todays FAX's from ") + SystemName,
              colours);
      // One line end before the footer here, where the callers and mail bulletins have two.
      End(s);
      FooterLine(s, enterPrompt, true);
      break;
  }
  return s.Bytes;
}

// The bulletin of the kind the run writes in emulation e when its source
// lists nothing: an empty LASTCALL.BBS, a history that holds only its
// header, an empty log.
std::string Written(Kind kind, Emulation e, Settings settings) {
  // A named object, so the override lasts until the function returns and covers the writing as
  // well as the commit.
  const ClockOverride clock(Today);
  TempTree temp{"bulletin_frame_test"};
  const fs::path txt = temp.Root / "TXT";
  fs::create_directories(txt);
  RunContext run;
  run.SystemName = SystemName;
  // The directories end in a slash because file names are simply appended to them, as with
  // HISTORY.HIS below.
  run.SystemPath = temp.Root.string() + "/";
  run.MailerLogDir = temp.Root.string() + "/";
  run.FaxLogDir = temp.Root.string() + "/";
  run.TextFilesPath = txt.string() + "/";
  // The callers and mail writers are not told e, so switching on that emulation alone is what
  // selects it. The settings are a copy; the caller's stay as they were.
  settings.ASCII = e == Emulation::Ascii;
  settings.ANSi = e == Emulation::Ansi;
  settings.AVATAR = e == Emulation::Avatar;
  BulletinKind bulletin = BulletinKind::Callers;
  BulletinSet bulletins;
  switch (kind) {
    case Kind::Callers: {
      WriteLastCallBbs(temp.Root, {});
      LastCallsPass pass;
      // The pass has to be begun before WriteCallersAndScan can use it. The checks in this
      // function are EXPECT, not ASSERT, because GoogleTest's ASSERT macros work only in functions
      // that return void.
      EXPECT_TRUE(BeginLastCallsPass(pass, run, false));
      EXPECT_EQ(WriteCallersAndScan(pass, settings, run, bulletins), CallersOutcome::Written);
      break;
    }
    case Kind::Inbound:
    case Kind::Outbound: {
      const MailDirection direction =
          kind == Kind::Inbound ? MailDirection::Inbound : MailDirection::Outbound;
      bulletin = MailBulletinKind(direction);
      // The history is written in the layout of the mailer named in the same settings the
      // generator gets, so file and reader agree.
      WriteHistoryFile(temp.Root / "HISTORY.HIS", HistoryLayoutOf(settings.MailerSoftwareName),
                       Today, {});
      EXPECT_EQ(WriteMailBulletins(settings, run, bulletins, run.MailerLogDir + "HISTORY.HIS",
                                   direction),
                MailOutcome::Written);
      break;
    }
    case Kind::FaxIn:
    case Kind::FaxOut: {
      const FaxDirection direction =
          kind == Kind::FaxIn ? FaxDirection::Received : FaxDirection::Sent;
      bulletin = kind == Kind::FaxIn ? BulletinKind::FaxIn : BulletinKind::FaxOut;
      WriteFileBytes(temp.Root / FaxLogName(direction), "");
      WriteFaxBulletin(settings, run, bulletins, NamesOf(settings, bulletin), e, direction);
      break;
    }
  }
  // The commit has to come before the read: the writers above are handed the set, and the finished
  // file is looked for on disk.
  CommitBulletins(bulletins);
  return ReadFileBytes(txt / NameOf(NamesOf(settings, bulletin), e));
}

using Case = std::tuple<Kind, Emulation, Given, int>;

class BulletinHeading : public testing::TestWithParam<Case> {};

TEST_P(BulletinHeading, IsSpelledInTheOrderOfItsLayout) {
  const auto [kind, e, given, colour] = GetParam();
  // Both prompt settings run inside one case, each in a fresh temporary directory and with
  // settings built anew.
  for (bool enterPrompt : {true, false}) {
    Settings settings;
    SetDefaults(settings);
    // Set after SetDefaults, which would otherwise put its own values over the colours under test.
    settings.Main = ColoursOf(given, colour);
    settings.EnterPrompt = enterPrompt;
    EXPECT_EQ(Written(kind, e, settings), Expected(kind, e, settings.Main, enterPrompt))
        << "EnterPrompt " << enterPrompt;
  }
}

// The names are picked by the enums' numeric values, so each array must keep the order of its
// enum; for Emulation that means Ascii, Ansi, Avatar.
void PrintTo(const Case& c, std::ostream* out) {
  const auto [kind, e, given, colour] = c;
  static const char* const kinds[] = {"Callers", "Inbound", "Outbound", "FaxIn", "FaxOut"};
  static const char* const emulations[] = {"Ascii", "Ansi", "Avatar"};
  static const char* const givens[] = {"Title", "AllFour", "Alternating"};
  *out << kinds[static_cast<int>(kind)] << " " << emulations[static_cast<int>(e)] << " "
       << givens[static_cast<int>(given)] << colour;
}

// 5 bulletins, 3 emulations, 3 ways of giving colours and 16 colours make 720 cases. The end of
// Range is exclusive, so the colours run from 0 to 15.
INSTANTIATE_TEST_SUITE_P(
    EveryBulletinEmulationAndColour, BulletinHeading,
    testing::Combine(testing::Values(Kind::Callers, Kind::Inbound, Kind::Outbound, Kind::FaxIn,
                                     Kind::FaxOut),
                     testing::Values(Emulation::Ascii, Emulation::Ansi, Emulation::Avatar),
                     testing::Values(Given::TitleOnly, Given::AllFour, Given::Alternating),
                     testing::Range(0, 16)),
    ValueName());

const std::string Version = "Generated by Vespera v0.29";

Settings DefaultSettings() {
  Settings settings;
  SetDefaults(settings);
  return settings;
}

// The footer w writes.
std::string Footer(DisplayWriter& w, const Settings& settings) {
  // The writer keeps all it has written, so the footer is what follows the earlier size. This lets
  // a test set colours first or write two footers with one writer.
  const std::size_t before = WrittenBytes(w).size();
  WriteFooter(w, settings, BulletinFooterLayout);
  return std::string(WrittenBytes(w).substr(before));
}

TEST(Footer, AsciiIsSeventyNineColumnsEitherWay) {
  Settings settings = DefaultSettings();
  DisplayWriter w = DisplayWriterFor(Emulation::Ascii);
  settings.EnterPrompt = true;
  const std::string withPrompt = Footer(w, settings);
  // 2 line characters, a space, 26 for the version, a space, 38 of the line, 9 for the prompt with
  // its spaces and 2 more make 79 columns.
  EXPECT_EQ(withPrompt, Bytes({196, 196}) + " " + Version + " " + std::string(38, SingleLineChar) +
                            " [ENTER] " + Bytes({196, 196, 1}));
  EXPECT_EQ(withPrompt.size(), 79u + 1u);  // the Ctrl-A takes no column

  settings.EnterPrompt = false;
  const std::string plain = Footer(w, settings);
  // Without the prompt the longer run makes up the difference: 2 + 1 + 26 + 1 + 49 = 79.
  EXPECT_EQ(plain, Bytes({196, 196}) + " " + Version + " " + std::string(49, SingleLineChar));
  EXPECT_EQ(plain.size(), 79u);
}

TEST(Footer, AnsiWithPromptEndsWithResetAndCtrlA) {
  Settings settings = DefaultSettings();
  settings.EnterPrompt = true;
  DisplayWriter w = DisplayWriterFor(Emulation::Ansi);
  // Gives the writer a known colour to start from, so the first change in the footer is the one
  // from grey to white.
  WriteColours(w, 7, 0);
  // Bold is switched on once, with the first white, and holds through the yellow and magenta that
  // follow, so their codes carry only the colour. The reset ends it, and the Ctrl-A that waits for
  // Enter comes last.
  EXPECT_EQ(Footer(w, settings), Esc("[1;37m") + Bytes({196, 196}) + " " + Esc("[33m") + Version +
                                     Esc("[37m") + " " + std::string(38, SingleLineChar) + " " +
                                     Esc("[35m") + "[ENTER]" + Esc("[37m") + " " +
                                     Bytes({196, 196}) + Esc("[0m") + Bytes({1}));
}

TEST(Footer, AvatarWithoutPromptUsesTheRepeatCode) {
  Settings settings = DefaultSettings();
  settings.EnterPrompt = false;
  DisplayWriter w = DisplayWriterFor(Emulation::Avatar);
  WriteColours(w, 7, 0);
  // 22, 1 and a number set the attribute: 15 for the lines, 14 for the version, 7 at the end. 25,
  // 196, 49 stands for 49 line characters in three bytes.
  EXPECT_EQ(Footer(w, settings), Bytes({22, 1, 15, 196, 196, ' ', 22, 1, 14}) + Version +
                                     Bytes({22, 1, 15, ' ', 25, 196, 49, 22, 1, 7}));
}

TEST(FileNames, OnlyForSwitchedOnEmulations) {
  Settings settings = DefaultSettings();
  const BulletinNames& names = NamesOf(settings, BulletinKind::Callers);
  EXPECT_EQ(BulletinFileName(settings, names, Emulation::Ascii), "VESPERA.ASC");
  EXPECT_EQ(BulletinFileName(settings, names, Emulation::Ansi), "VESPERA.ANS");
  EXPECT_EQ(BulletinFileName(settings, names, Emulation::Avatar), "VESPERA.AVT");
  // Switching off one emulation empties its own name only; the AVATAR name is still given.
  settings.ANSi = false;
  EXPECT_EQ(BulletinFileName(settings, names, Emulation::Ansi), "");
  EXPECT_EQ(BulletinFileName(settings, names, Emulation::Avatar), "VESPERA.AVT");
}

}  // namespace
