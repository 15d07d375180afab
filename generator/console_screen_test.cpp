// The console in screen mode: the same writers as in plain mode, but in
// colour into the text window on the grid, and the ends of a run leaving the
// cursor where the shell's prompt is to come up.
#include <gtest/gtest.h>

#include <exception>
#include <sstream>
#include <string>

#include "common/run_error.h"
#include "generator/banner.h"
#include "generator/console.h"
#include "generator/fatal_error.h"
#include "generator/help_screen.h"
#include "generator/run_time_report.h"
#include "tests/support/drive_mapping.h"
#include "tests/support/screen_cells.h"

namespace {

// width must be at least the text's length: the subtraction is unsigned, so a longer text would
// ask for a huge run of blanks and std::string would throw. "Sysop Name  : Ada" has 17 characters,
// so a width of 70 adds 53.
std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// A console on a grid (no terminal) with the banner drawn.
struct BannerConsole {
  // The order matters: the grid is set up, the console is made on it, and only then does the
  // banner leave the message window, whose text starts at column 6 of row 11.
  BannerConsole() {
    VideoSetup(Screen);
    Con = ScreenConsole(Screen, nullptr);
    ShowBanner(Con);
  }
  ScreenGrid Screen;
  Console Con;
};

TEST(ScreenConsole, StartsInTheColoursAtTheCursorOnTheWholeScreen) {
  ScreenGrid screen;
  VideoSetup(screen);
  PlaceCursor(screen, 3, 4);
  // The cell under the cursor holds colours 10 on 1 when the console is made, and the console must
  // take those for its window instead of the default attribute 7.
  WriteAtColours(screen, 3, 4, 10, 1, "x");
  const Console console = ScreenConsole(screen, nullptr);
  EXPECT_TRUE(ConsoleOnScreen(console));
  EXPECT_EQ(console.Window.Attr, AttributeOf(10, 1));
  EXPECT_EQ(console.Window.Left, 1);
  EXPECT_EQ(console.Window.Right, 80);
  EXPECT_EQ(console.Window.Bottom, 25);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_FALSE(ConsoleOnScreen(PlainConsole(out, err)));
}

TEST(ScreenConsole, LinesLandInTheMessageWindowInTheirColours) {
  BannerConsole b;
  WriteLabelled(b.Con, "Sysop Name  : ", "Ada");
  WriteColoured(b.Con, 7, "Processing ");
  WriteColoured(b.Con, 7, "FrontDoor ");
  WriteColouredLine(b.Con, 7, "History");
  WriteHighlightedLine(b.Con, "Aa1.");
  EXPECT_EQ(RowText(b.Screen, 11, 6, 75), Padded("Sysop Name  : Ada", 70));
  // The label's 14 characters take columns 6 to 19 in colour 15, so the value starts at column 20
  // in colour 7.
  EXPECT_EQ(ReadCell(b.Screen, 6, 11).Attr, AttributeOf(15, 0));
  EXPECT_EQ(ReadCell(b.Screen, 19, 11).Attr, AttributeOf(15, 0));
  EXPECT_EQ(ReadCell(b.Screen, 20, 11).Attr, AttributeOf(7, 0));
  EXPECT_EQ(RowText(b.Screen, 12, 6, 75), Padded("Processing FrontDoor History", 70));
  EXPECT_EQ(RowText(b.Screen, 13, 6, 9), "Aa1.");
  // A highlighted text is coloured character by character: the capital gets 7, the small letter
  // 15, the digit 11 and the full stop 9.
  EXPECT_EQ(ReadCell(b.Screen, 6, 13).Attr, 7);
  EXPECT_EQ(ReadCell(b.Screen, 7, 13).Attr, 15);
  EXPECT_EQ(ReadCell(b.Screen, 8, 13).Attr, 11);
  EXPECT_EQ(ReadCell(b.Screen, 9, 13).Attr, 9);
  EXPECT_EQ(b.Screen.CursorColumn, 6);
  EXPECT_EQ(b.Screen.CursorRow, 14);
  EXPECT_FALSE(CursorVisible(b.Screen));
}

TEST(ScreenConsole, ATextIsCutTo80ThenWrapsInTheWindow) {
  BannerConsole b;
  std::string text;
  for (int i = 0; i < 100; ++i) text += static_cast<char>('a' + i % 26);
  // Of the 100 letters 80 are kept: 70 fill row 11 and 10 go to row 12, and the line end then
  // moves on to row 13. Without the cut row 12 would hold 30 letters.
  WriteColouredLine(b.Con, 7, text);
  EXPECT_EQ(RowText(b.Screen, 11, 6, 75), text.substr(0, 70));
  EXPECT_EQ(RowText(b.Screen, 12, 6, 75), Padded(text.substr(70, 10), 70));
  EXPECT_EQ(RowText(b.Screen, 13, 6, 75), std::string(70, ' '));
  EXPECT_EQ(b.Screen.CursorRow, 13);
}

TEST(ScreenConsole, PlannedStopInTheWindowThenTheCursorBelowTheBanner) {
  BannerConsole b;
  RunContext run;
  WriteColouredLine(b.Con, 7, "Processing RemoteAccess last callers");
  try {
    FatalError(b.Con, run, LastCallBbsShareFailed);
    FAIL() << "FatalError returned";
  } catch (const PlannedStop& stop) {
    EXPECT_EQ(stop.Code, 22);
  }
  EXPECT_EQ(RowText(b.Screen, 12, 6, 75), Padded("Error : Cannot open LASTCALL.BBS in share mode", 70));
  // "Error : " takes columns 6 to 13 in colour 15; the message from column 14 on is highlighted,
  // so its capital C shows in 7 and the a after it in 15.
  EXPECT_EQ(ReadCell(b.Screen, 6, 12).Attr, 15);
  EXPECT_EQ(ReadCell(b.Screen, 14, 12).Attr, 7);  // C
  EXPECT_EQ(ReadCell(b.Screen, 15, 12).Attr, 15);  // a
  EXPECT_TRUE(CursorVisible(b.Screen));
  EXPECT_EQ(b.Screen.CursorColumn, 1);
  EXPECT_EQ(b.Screen.CursorRow, 23);
  EXPECT_EQ(b.Con.Window.Right, 79);
  EXPECT_EQ(b.Con.Window.Bottom, 25);
  // The banner's frame is untouched.
  EXPECT_EQ(ReadCell(b.Screen, 4, 12).Char, 221);
  EXPECT_EQ(ReadCell(b.Screen, 77, 12).Char, 222);
}

// The host path tried goes on the line below the message, in the window.
TEST(ScreenConsole, APlannedStopNamesTheHostPathBelowItsMessage) {
  BannerConsole b;
  const AbsentDrive noC('C');
  RunContext run;
  run.RaDir = "C:\\RA";
  EXPECT_THROW(FatalError(b.Con, run, RaDirMissing), PlannedStop);
  EXPECT_EQ(RowText(b.Screen, 11, 6, 75), Padded("Error : Directory C:\\RA doesn't exist", 70));
  EXPECT_EQ(RowText(b.Screen, 12, 6, 75),
            Padded("Drive C: is not mapped (set VESPERA_DRIVE_C)", 70));
  EXPECT_EQ(b.Screen.CursorRow, 23);

  BannerConsole mapped;
  // This mapping is made while noC is still in scope and takes over from it; the two are undone in
  // reverse order, the mapping first.
  const DriveMapping c('C', "/nowhere/bbs");
  EXPECT_THROW(FatalError(mapped.Con, run, RaDirMissing), PlannedStop);
  // The mapped directory replaces the drive and a slash the backslash, so C:\RA becomes
  // /nowhere/bbs/RA. The label's 12 characters end at column 17, so the path starts at 18.
  EXPECT_EQ(RowText(mapped.Screen, 12, 6, 75), Padded("Host path : /nowhere/bbs/RA", 70));
  EXPECT_EQ(ReadCell(mapped.Screen, 6, 12).Attr, 15);
  EXPECT_EQ(ReadCell(mapped.Screen, 18, 12).Attr, 7);
}

TEST(ScreenConsole, RunTimeFailureInTheWindowEndsWith255AndTheCursorOnRow22) {
  BannerConsole b;
  const ScreenGrid drawn = b.Screen;
  const int code = ExitCodeOfFailure(b.Con, std::make_exception_ptr(RunError(2)));
  EXPECT_EQ(code, 255);
  const std::string runtime = RowText(b.Screen, 11, 6, 75);
  EXPECT_EQ(runtime.substr(0, 23), "Runtime Error : 002 at ");
  EXPECT_EQ(RowText(b.Screen, 12, 6, 75),
            Padded("Error Description : DOS Error - File Not Found", 70));
  EXPECT_EQ(ReadCell(b.Screen, 6, 12).Attr, 15);
  EXPECT_EQ(ReadCell(b.Screen, 26, 12).Attr, 7);
  EXPECT_TRUE(CursorVisible(b.Screen));
  EXPECT_EQ(b.Screen.CursorColumn, 1);
  EXPECT_EQ(b.Screen.CursorRow, 22);
  EXPECT_EQ(b.Con.Window.Bottom, 22);
  // The end of the run leaves the cursor and the screen as they are.
  FinishConsole(b.Con);
  // The cursor stands on the window's last row, so one more line end would scroll the window;
  // FinishConsole must therefore write none, and row 22 must still show what the banner drew
  // there.
  EXPECT_EQ(b.Screen.CursorRow, 22);
  EXPECT_EQ(RowText(b.Screen, 22, 1, 80), RowText(drawn, 22, 1, 80));

  // A planned stop passes the report without a word.
  BannerConsole quiet;
  const ScreenGrid before = quiet.Screen;
  // FatalError has written its message before it throws PlannedStop, so the handler only hands
  // back the stop's own code, here 34, and must not change a cell.
  EXPECT_EQ(ExitCodeOfFailure(quiet.Con, std::make_exception_ptr(PlannedStop{34})), 34);
  EXPECT_EQ(quiet.Screen.Cells, before.Cells);
}

TEST(ScreenConsole, HelpScreenIsDrawnOnTheScreenAndWrittenAsLinesOtherwise) {
  ScreenGrid screen;
  VideoSetup(screen);
  Console console = ScreenConsole(screen, nullptr);
  // The console form of ShowHelp must give the same cells as the form that draws straight on a
  // grid, built next as the reference.
  ShowHelp(console);
  ScreenGrid expected;
  VideoSetup(expected);
  ConsoleWindow window = WholeScreenWindow();
  ShowHelp(expected, window);
  EXPECT_EQ(screen.Cells, expected.Cells);
  EXPECT_EQ(screen.CursorRow, 21);

  std::ostringstream out;
  std::ostringstream err;
  Console plain = PlainConsole(out, err);
  ShowBanner(plain);  // no screen to draw on: nothing at all
  EXPECT_EQ(out.str(), "");
  ShowHelp(plain);
  EXPECT_EQ(out.str().substr(0, 57), "A Todays Calls Bulletin Generator For RemoteAccess/FD/IM\n");
  EXPECT_EQ(out.str().find('\x1B'), std::string::npos);
}

TEST(ScreenConsole, NormalEndLeavesTheCursorOnRow23) {
  BannerConsole b;
  WriteColouredLine(b.Con, 7, "All Done");
  // A normal end has no FatalError to end the screen for it, so this call is made here, before
  // FinishConsole, which must then leave the cursor on row 23.
  EndConsoleScreen(b.Con, ScreenRows, EndOfRunRow);
  FinishConsole(b.Con);
  EXPECT_EQ(RowText(b.Screen, 11, 6, 13), "All Done");
  EXPECT_TRUE(CursorVisible(b.Screen));
  EXPECT_EQ(b.Screen.CursorColumn, 1);
  EXPECT_EQ(b.Screen.CursorRow, 23);

  // Nothing of this in plain mode.
  std::ostringstream out;
  std::ostringstream err;
  Console plain = PlainConsole(out, err);
  EndConsoleScreen(plain, ScreenRows, EndOfRunRow);
  FinishConsole(plain);
  EXPECT_EQ(out.str(), "");
}

// On the screen a warning leaves the banner and its message box as they
// are: it is kept, each text once, and written as a plain line once the
// screen has ended.
TEST(ScreenConsole, WarningsAreKeptForTheEndAndTheBannerStaysAsDrawn) {
  BannerConsole b;
  const ScreenGrid drawn = b.Screen;
  WriteWarning(b.Con, "VESPERA.CTL line 7: MailerSoftwre FD220 (unknown setting, ignored)");
  WriteWarning(b.Con, "locks are not available on /mnt/bbs (No locks available)");
  WriteWarning(b.Con, "VESPERA.CTL line 7: MailerSoftwre FD220 (unknown setting, ignored)");
  for (int row = 1; row <= ScreenRows; ++row) {
    EXPECT_EQ(RowText(drawn, row, 1, ScreenColumns), RowText(b.Screen, row, 1, ScreenColumns))
        << "row " << row;
  }
  std::ostringstream err;
  // The held texts come out in the order they were first given, each with the label put before it.
  WriteHeldWarnings(b.Con, err);
  EXPECT_EQ(err.str(),
            "Warning : VESPERA.CTL line 7: MailerSoftwre FD220 (unknown setting, ignored)\n"
            "Warning : locks are not available on /mnt/bbs (No locks available)\n");
}

}  // namespace
