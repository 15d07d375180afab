/*
 * Draws the help screen into a grid prepared with known colours and a hidden cursor, then reads
 * cells back to check the box, the logo, the version, a selection of the help texts, the
 * highlighting, the cleared rest and the cursor. The expected positions are written out as
 * numbers, so a moved or added help line has to be followed here.
 */
#include "generator/help_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "generator/banner.h"
#include "tests/support/screen_cells.h"

namespace {

// Above 127, so negative where char is signed; the comparisons stay char against char.
constexpr char Full = static_cast<char>(219);
constexpr char Lower = static_cast<char>(220);
constexpr char Upper = static_cast<char>(223);

TEST(HelpScreen, BoxLogoVersionAndTheHighlightedSwitches) {
  ScreenGrid screen = MarkedScreen();
  ConsoleWindow window = WholeScreenWindow();
  SetTextColours(window, 7, 0);
  // Hidden first, so that the visible cursor checked at the end must come from ShowHelp.
  SetCursorVisible(screen, false);
  ShowHelp(screen, window);

  EXPECT_EQ(RowText(screen, 2, 12, 67), Full + RepeatedChar(Upper, 54) + Full);
  EXPECT_EQ(ReadCell(screen, 12, 2).Attr, AttributeOf(9, 1));
  EXPECT_EQ(ReadCell(screen, 13, 4), (ScreenCell{' ', AttributeOf(9, 1)}));
  const Logo logo = HelpLogo();
  for (int i = 0; i < 3; ++i) {
    const std::string& row = logo[static_cast<std::size_t>(i)];
    // The last column is inclusive: 15 + size - 1.
    EXPECT_EQ(RowText(screen, 3 + i, 15, 14 + static_cast<int>(row.size())), row);
    EXPECT_EQ(ReadCell(screen, 15, 3 + i).Attr, AttributeOf(15, 1));
  }
  // Lower is made a string first, since a char plus a literal would be pointer arithmetic. Columns
  // 58 to 66 are nine cells: two half blocks around seven characters.
  EXPECT_EQ(RowText(screen, 6, 58, 66), std::string{Lower} + " v0.29 " + Lower);
  EXPECT_EQ(ReadCell(screen, 60, 6).Attr, AttributeOf(14, 1));

  struct Placed {
    int Column, Row;
    std::string Text;
  };
  const Placed texts[] = {
      {12, 8, "A Todays Calls Bulletin Generator For RemoteAccess/FD/IM"},
      {12, 10, "Usage: VESPERA [Options]"},
      {12, 12, "[Options]"},
      {50, 12, "(Case Insensitive)"},
      {14, 13, "-? -HELP           Display this help screen"},
      {14, 16, "-HIDDEN            Include HIDDEN Users in Bulletin"},
      {14, 19, "-NOAVATAR          Do not produce an AVATAR Bulletin"},
  };
  for (const Placed& p : texts) {
    const int last = p.Column + static_cast<int>(p.Text.size()) - 1;
    EXPECT_EQ(RowText(screen, p.Row, p.Column, last), p.Text);
    // A blank to the left shows that the text does not begin earlier.
    EXPECT_EQ(ReadCell(screen, p.Column - 1, p.Row).Char, ' ');
  }
  // Capitals light grey, small letters white, digits light cyan, the rest
  // light blue.
  EXPECT_EQ(ReadCell(screen, 12, 10).Attr, 7);   // U
  EXPECT_EQ(ReadCell(screen, 13, 10).Attr, 15);  // s
  EXPECT_EQ(ReadCell(screen, 12, 12).Attr, 9);   // [
  EXPECT_EQ(ReadCell(screen, 14, 13).Attr, 9);   // -
  // Everything else is cleared in the console's colours.
  EXPECT_EQ(RowText(screen, 1, 1, 80), RepeatedChar(' ', 80));
  EXPECT_EQ(RowText(screen, 25, 1, 80), RepeatedChar(' ', 80));
  // Colours 7 on 0 are those set on the window before the call.
  EXPECT_EQ(ReadCell(screen, 5, 15), (ScreenCell{' ', AttributeOf(7, 0)}));
  EXPECT_TRUE(CursorVisible(screen));
  EXPECT_EQ(screen.CursorColumn, 1);
  EXPECT_EQ(screen.CursorRow, 21);
}

}  // namespace
