/*
 * Draws rectangles, boxes, logos and the whole banner into a grid and reads the cells back. The
 * drawing tests start from MarkedScreen, where each cell holds '.' in attribute 0x1F, so a
 * character that lands outside its rectangle is caught by ExpectOnlyInside. The tests of the
 * BannerScreen fixture look instead at the finished banner, and then at the console window it
 * leaves behind for the progress lines.
 */
#include "generator/banner.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/screen_cells.h"

namespace {

// Plain char, so that they join with the strings RowText gives. Where char is signed their values
// are negative, which is why LeftHalf is cast back to an unsigned byte when a ScreenCell is built
// from it.
constexpr char Full = static_cast<char>(219);
constexpr char Lower = static_cast<char>(220);
constexpr char LeftHalf = static_cast<char>(221);
constexpr char RightHalf = static_cast<char>(222);
constexpr char Upper = static_cast<char>(223);

// Every cell outside the rectangle is still the '.' of MarkedScreen.
void ExpectOnlyInside(const ScreenGrid& screen, int x1, int y1, int x2, int y2) {
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      // A rectangle whose right or lower edge comes before its left or upper one skips no cell, so
      // the whole grid must then be untouched.
      if (column >= x1 && column <= x2 && row >= y1 && row <= y2) continue;
      ASSERT_EQ(ReadCell(screen, column, row), (ScreenCell{'.', 0x1F}))
          << "column " << column << ", row " << row;
    }
  }
}

TEST(FillArea, RepeatsTheCharacterOverTheRectangleInItsColours) {
  struct Case {
    const char* Name;
    int X1, Y1, X2, Y2;
    int LastColumn;  // the rectangle as filled; 0 when nothing is
  };
  // The third case is cut to min(95, 80) - 70 + 1 = 11 characters a row. With the rows upside down
  // the row loop never runs; with the columns upside down the width is 19 - 20 + 1 = 0 and
  // FillArea returns early.
  const Case cases[] = {
      {"plain", 2, 2, 79, 22, 79},
      {"one cell", 40, 12, 40, 12, 40},
      {"stops at column 80 instead of running on", 70, 24, 95, 25, 80},
      {"rows upside down", 5, 9, 20, 8, 0},
      {"columns upside down", 20, 3, 19, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ScreenGrid screen = MarkedScreen();
    FillArea(screen, c.X1, c.Y1, c.X2, c.Y2, 9, 0, 177);
    if (c.LastColumn == 0) {
      // No column is both at least 0 and at most -1, so all 80 x 25 cells are compared.
      ExpectOnlyInside(screen, 0, 0, -1, -1);
      continue;
    }
    for (int row = c.Y1; row <= c.Y2; ++row) {
      for (int column = c.X1; column <= c.LastColumn; ++column) {
        ASSERT_EQ(ReadCell(screen, column, row), (ScreenCell{177, AttributeOf(9, 0)}));
      }
    }
    ExpectOnlyInside(screen, c.X1, c.Y1, c.LastColumn, c.Y2);
  }
}

TEST(HalfBlockBox, FramesTheFilledRectangleWithHalfBlocks) {
  ScreenGrid screen = MarkedScreen();
  HalfBlockBox(screen, 4, 10, 77, 20, 7, 0);
  // Columns 4 to 77 are 74 cells: two corners and 72 between them.
  EXPECT_EQ(RowText(screen, 10, 4, 77), Full + RepeatedChar(Upper, 72) + Full);
  EXPECT_EQ(RowText(screen, 20, 4, 77), Full + RepeatedChar(Lower, 72) + Full);
  for (int row = 11; row <= 19; ++row) {
    EXPECT_EQ(RowText(screen, row, 4, 77), LeftHalf + RepeatedChar(' ', 72) + RightHalf) << row;
  }
  for (int row = 10; row <= 20; ++row) {
    for (int column = 4; column <= 77; ++column) {
      ASSERT_EQ(ReadCell(screen, column, row).Attr, AttributeOf(7, 0));
    }
  }
  ExpectOnlyInside(screen, 4, 10, 77, 20);
}

TEST(HalfBlockBox, NarrowLowAndClippedBoxes) {
  {
    SCOPED_TRACE("two columns: no line between the corners");
    ScreenGrid screen = MarkedScreen();
    // Column 31 = 30 + 1 is the narrowest right edge that still gets a frame.
    HalfBlockBox(screen, 30, 5, 31, 8, 9, 1);
    EXPECT_EQ(RowText(screen, 5, 30, 31), (std::string{Full, Full}));
    EXPECT_EQ(RowText(screen, 6, 30, 31), (std::string{LeftHalf, RightHalf}));
    EXPECT_EQ(RowText(screen, 7, 30, 31), (std::string{LeftHalf, RightHalf}));
    EXPECT_EQ(RowText(screen, 8, 30, 31), (std::string{Full, Full}));
    EXPECT_EQ(ReadCell(screen, 31, 8).Attr, AttributeOf(9, 1));
    ExpectOnlyInside(screen, 30, 5, 31, 8);
  }
  {
    SCOPED_TRACE("two rows: the top and the bottom edge only");
    ScreenGrid screen = MarkedScreen();
    // Row 4 = 3 + 1 is the lowest height that still gets a frame; no row is left for the side
    // pieces.
    HalfBlockBox(screen, 10, 3, 14, 4, 7, 0);
    EXPECT_EQ(RowText(screen, 3, 10, 14), Full + RepeatedChar(Upper, 3) + Full);
    EXPECT_EQ(RowText(screen, 4, 10, 14), Full + RepeatedChar(Lower, 3) + Full);
    ExpectOnlyInside(screen, 10, 3, 14, 4);
  }
  {
    SCOPED_TRACE("one column or one row: filled, no frame spilling out");
    ScreenGrid screen = MarkedScreen();
    // Here x2 < x1 + 1 (40 < 41), and in the next call y2 < y1 + 1 (9 < 10). Either one ends
    // HalfBlockBox after the fill.
    HalfBlockBox(screen, 40, 2, 40, 6, 7, 1);
    HalfBlockBox(screen, 50, 9, 60, 9, 7, 1);
    for (int row = 2; row <= 6; ++row) {
      EXPECT_EQ(ReadCell(screen, 40, row), (ScreenCell{' ', AttributeOf(7, 1)}));
    }
    EXPECT_EQ(RowText(screen, 9, 50, 60), RepeatedChar(' ', 11));
    // These are the neighbours to the right and below, where a frame forced onto such a box would
    // put its second column or row.
    EXPECT_EQ(ReadCell(screen, 41, 2).Char, '.');
    EXPECT_EQ(ReadCell(screen, 61, 9).Char, '.');
    EXPECT_EQ(ReadCell(screen, 50, 10).Char, '.');
  }
  {
    SCOPED_TRACE("right edge beyond the screen: framed at column 80");
    ScreenGrid screen = MarkedScreen();
    // The edge comes down from 90 to 80 before both the fill and the frame, so the right side is
    // drawn in column 80: 11 columns, with 9 between the corners.
    HalfBlockBox(screen, 70, 2, 90, 4, 7, 0);
    EXPECT_EQ(RowText(screen, 2, 70, 80), Full + RepeatedChar(Upper, 9) + Full);
    EXPECT_EQ(RowText(screen, 3, 70, 80), LeftHalf + RepeatedChar(' ', 9) + RightHalf);
    EXPECT_EQ(RowText(screen, 4, 70, 80), Full + RepeatedChar(Lower, 9) + Full);
    ExpectOnlyInside(screen, 70, 2, 80, 4);
  }
}

// The characters a logo uses, and that it has three rows of at most 50
// columns which all show something.
void ExpectLogoOf(const Logo& logo, char half) {
  // The other half block is not in the set, so swapping the two logos fails the test.
  const std::set<char> allowed = {' ', Full, half};
  for (const std::string& row : logo) {
    EXPECT_LE(row.size(), 50u);
    EXPECT_NE(row.find_first_not_of(' '), std::string::npos);
    for (char ch : row) ASSERT_TRUE(allowed.count(ch) == 1) << static_cast<int>(ch);
  }
}

TEST(Logos, BlocksWithLowerHalvesOnTheBannerAndUpperHalvesOnTheHelpScreen) {
  ExpectLogoOf(BannerLogo(), Lower);
  ExpectLogoOf(HelpLogo(), Upper);
  EXPECT_EQ(FramedVersionText(), " v0.29 ");
}

// The banner goes over a marked screen, not a blank one, so the blank cells around the background
// prove that ShowBanner clears the grid. GoogleTest builds a new fixture for each test, so lines
// scrolled in one do not reach the other.
class BannerScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen = MarkedScreen();
    ShowBanner(Screen, Window);
  }
  ScreenGrid Screen;
  ConsoleWindow Window;
};

TEST_F(BannerScreen, BoxesShadesLogoAndVersion) {
  // The screen is cleared around the background.
  EXPECT_EQ(RowText(Screen, 1, 1, 80), RepeatedChar(' ', 80));
  EXPECT_EQ(RowText(Screen, 23, 1, 80), RepeatedChar(' ', 80));
  EXPECT_EQ(ReadCell(Screen, 1, 12), (ScreenCell{' ', AttributeOf(7, 0)}));
  EXPECT_EQ(ReadCell(Screen, 80, 12).Char, ' ');
  // Light, medium and dark shades towards the middle, light blue on black.
  EXPECT_EQ(ReadCell(Screen, 2, 2), (ScreenCell{176, AttributeOf(9, 0)}));
  // The shaded areas overlap and the last one filled shows: column 17 is where the medium shade
  // (17 to 64) begins, and column 40 lies in the dark one (32 to 49).
  EXPECT_EQ(ReadCell(Screen, 17, 22), (ScreenCell{177, AttributeOf(9, 0)}));
  EXPECT_EQ(ReadCell(Screen, 40, 2), (ScreenCell{178, AttributeOf(9, 0)}));
  EXPECT_EQ(ReadCell(Screen, 79, 22), (ScreenCell{176, AttributeOf(9, 0)}));
  // The shadows: one column right of each box and one row below it, the
  // shade characters dimmed to blue.
  EXPECT_EQ(ReadCell(Screen, 70, 5), (ScreenCell{176, 1}));
  // Row 9 is just below the logo box, which ends in row 8. The shadow keeps the shade character
  // and changes only the attribute, from 9 to 1.
  EXPECT_EQ(ReadCell(Screen, 40, 9), (ScreenCell{178, 1}));
  EXPECT_EQ(ReadCell(Screen, 78, 15), (ScreenCell{176, 1}));
  EXPECT_EQ(ReadCell(Screen, 5, 21), (ScreenCell{176, 1}));
  // The lower shadow starts at column 5, so column 4 keeps the colour of the background.
  EXPECT_EQ(ReadCell(Screen, 4, 21), (ScreenCell{176, AttributeOf(9, 0)}));
  // The two boxes in light grey on black.
  EXPECT_EQ(RowText(Screen, 3, 12, 69), Full + RepeatedChar(Upper, 56) + Full);
  EXPECT_EQ(RowText(Screen, 8, 12, 69), Full + RepeatedChar(Lower, 56) + Full);
  EXPECT_EQ(RowText(Screen, 10, 4, 77), Full + RepeatedChar(Upper, 72) + Full);
  EXPECT_EQ(ReadCell(Screen, 4, 15), (ScreenCell{static_cast<std::uint8_t>(LeftHalf), 7}));
  // The logo at column 16 of rows 4 to 6, white on black.
  const Logo logo = BannerLogo();
  for (int i = 0; i < 3; ++i) {
    const std::string& row = logo[static_cast<std::size_t>(i)];
    EXPECT_EQ(RowText(Screen, 4 + i, 16, 15 + static_cast<int>(row.size())), row);
    EXPECT_EQ(ReadCell(Screen, 16, 4 + i).Attr, AttributeOf(15, 0));
  }
  // The version on the message box's lower edge, yellow on black.
  EXPECT_EQ(RowText(Screen, 20, 68, 76), std::string{Lower} + " v0.29 " + Lower);
  // The framed version is seven characters long, so from column 69 it ends at 75, both spaces
  // included.
  for (int column = 69; column <= 75; ++column) {
    EXPECT_EQ(ReadCell(Screen, column, 20).Attr, AttributeOf(14, 0));
  }
}

TEST_F(BannerScreen, LeavesTheConsoleInTheMessageBoxWithTheCursorHidden) {
  EXPECT_EQ(Window.Left, 6);
  EXPECT_EQ(Window.Top, 11);
  EXPECT_EQ(Window.Right, 75);
  EXPECT_EQ(Window.Bottom, 19);
  // The cursor is held in screen coordinates, not relative to the window, so its top left is
  // column 6, row 11.
  EXPECT_EQ(Screen.CursorColumn, 6);
  EXPECT_EQ(Screen.CursorRow, 11);
  EXPECT_FALSE(CursorVisible(Screen));

  // Progress lines scroll inside the box; the boxes and the background
  // around the window stay as drawn.
  const ScreenGrid drawn = Screen;
  for (int n = 1; n <= 15; ++n) {
    WriteToWindow(Screen, Window, "Progress line " + std::to_string(n));
    WindowLineEnd(Screen, Window);
  }
  EXPECT_EQ(RowText(Screen, 11, 6, 21), "Progress line 8 ");
  EXPECT_EQ(RowText(Screen, 18, 6, 21), "Progress line 15");
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      if (column >= 6 && column <= 75 && row >= 11 && row <= 19) continue;
      ASSERT_EQ(ReadCell(Screen, column, row), ReadCell(drawn, column, row))
          << "column " << column << ", row " << row;
    }
  }
}

}  // namespace
