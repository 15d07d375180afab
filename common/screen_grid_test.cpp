/*
 * Exercises the grid functions on in-memory screens and inspects the resulting cells, without a
 * terminal. Most tests start from FreshScreen, act on the grid, then read cells back through
 * ReadCell or RowText. Where stray writes matter, a copy made beforehand is compared by
 * ChangedCells, so a test proves both what was drawn and that nothing else was touched. Tests of
 * dimming and off-screen reads first fill the grid with a non-default cell, since a blank one
 * could hide a mistake.
 */
#include "common/screen_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screen_cells.h"

namespace {

ScreenGrid FreshScreen() {
  ScreenGrid screen;
  VideoSetup(screen);
  return screen;
}

// Counts cells that differ in character or attribute; the cursor and the adapter flag are not
// compared. Writing a cell's existing value again does not count as a change.
int ChangedCells(const ScreenGrid& before, const ScreenGrid& after) {
  int changed = 0;
  for (int i = 0; i < ScreenCellCount; ++i) {
    if (!(before.Cells[i] == after.Cells[i])) ++changed;
  }
  return changed;
}

TEST(VideoSetup, BlankColourScreenWithVisibleCursorAtTheTop) {
  ScreenGrid screen;
  // A cell, the cursor shape and the cursor row are disturbed first, so the checks below fail if
  // the setup leaves any of them as it was.
  screen.Cells[5] = {'x', 0x4F};
  screen.Cursor = HiddenCursor;
  screen.CursorRow = 9;
  VideoSetup(screen);
  for (const ScreenCell& cell : screen.Cells) {
    // The assertion ends the test at the first wrong cell instead of reporting up to 2000 of them.
    ASSERT_EQ(cell, (ScreenCell{' ', 7}));
  }
  EXPECT_TRUE(screen.Colour);
  EXPECT_TRUE(CursorVisible(screen));
  EXPECT_EQ(screen.Cursor, NormalCursorColour);
  EXPECT_EQ(screen.CursorColumn, 1);
  EXPECT_EQ(screen.CursorRow, 1);
}

TEST(ScreenAttributes, ForegroundLowNibbleBackgroundHighNibble) {
  EXPECT_EQ(AttributeOf(7, 0), 0x07);
  EXPECT_EQ(AttributeOf(15, 1), 0x1F);
  EXPECT_EQ(AttributeOf(1, 14), 0xE1);
  EXPECT_EQ(AttributeOf(15, 15), 0xFF);
  EXPECT_EQ(CellIndex(1, 1), 0);
  EXPECT_EQ(CellIndex(80, 1), 79);
  EXPECT_EQ(CellIndex(1, 2), 80);
  EXPECT_EQ(CellIndex(80, 25), 1999);
}

TEST(WriteAt, PutsTextInConsecutiveCellsInOneAttribute) {
  ScreenGrid screen = FreshScreen();
  WriteAt(screen, 10, 3, 0x1E, "Hello");
  // The range takes in one column on each side of the word, so a text that starts early or runs on
  // is caught as well.
  EXPECT_EQ(RowText(screen, 3, 9, 15), " Hello ");
  for (int column = 10; column <= 14; ++column) {
    EXPECT_EQ(ReadCell(screen, column, 3).Attr, 0x1E);
  }
  EXPECT_EQ(ReadCell(screen, 15, 3).Attr, 7);

  WriteAtColours(screen, 1, 1, 14, 4, "ok");
  EXPECT_EQ(ReadCell(screen, 2, 1), (ScreenCell{'k', 0x4E}));
}

// Where a text goes: on from its cell into the rows below, never more than
// 80 characters of it, nothing past the last cell of the screen.
TEST(WriteAt, PlacesTheTextFromItsCellOnward) {
  // One stretch of a single row, with both end columns included. A text that wraps needs two of
  // them.
  struct Span {
    int Row, First, Last;
    std::string Text;
  };
  const struct {
    const char* What;
    int Column, Row;
    std::string Text;
    std::vector<Span> Shown;
    int Changed;  // cells, those of Shown and no other
  } cases[] = {
      {"past column 80", 75, 3, "ABCDEFGHIJ", {{3, 75, 80, "ABCDEF"}, {4, 1, 4, "GHIJ"}}, 10},
      {"cut to 80 from column 1", 1, 5, std::string(100, 'x'), {{5, 1, 80, std::string(80, 'x')}},
       80},
      {"cut to 80 from column 41",
       41,
       10,
       std::string(100, 'y'),
       {{10, 41, 80, std::string(40, 'y')}, {11, 1, 40, std::string(40, 'y')}},
       80},
      {"past the last cell", 75, 25, "ABCDEFGHIJ", {{25, 75, 80, "ABCDEF"}}, 6},
  };
  const ScreenGrid before = FreshScreen();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    ScreenGrid screen = before;
    // The attribute equals that of a blank cell, so only the characters make cells count as
    // changed. The texts in the table therefore contain no spaces.
    WriteAt(screen, c.Column, c.Row, 0x07, c.Text);
    for (const Span& span : c.Shown) {
      EXPECT_EQ(RowText(screen, span.Row, span.First, span.Last), span.Text) << "row " << span.Row;
    }
    EXPECT_EQ(ChangedCells(before, screen), c.Changed);
  }

  ScreenGrid screen = before;
  // X takes cell 1999, the last one, and Y would be cell 2000 and is dropped, which leaves one
  // change.
  WriteHighlightedAt(screen, 80, 25, "XY");
  EXPECT_EQ(ChangedCells(before, screen), 1);
}

TEST(CharClassColour, CapitalsGreyDigitsCyanPunctuationBlueRestWhite) {
  // The codes sit at the borders of the colour rules: '/' and ':' enclose the digits, '@' and '['
  // the capitals, and '`' and '{' the small letters.
  const std::pair<int, int> cases[] = {
      {0, 15},   {1, 15},    {31, 15},   {' ', 15}, {'!', 9},  {'/', 9},
      {'0', 11}, {'9', 11},  {':', 9},   {'@', 9},  {'A', 7},  {'Z', 7},
      {'[', 9},  {'_', 9},   {'`', 9},   {'a', 15}, {'z', 15}, {'{', 9},
      {'~', 9},  {127, 9},   {128, 9},   {200, 9},  {255, 9},
  };
  for (auto [character, colour] : cases) {
    EXPECT_EQ(CharClassColour(static_cast<std::uint8_t>(character)), colour)
        << "code " << character;
  }
}

TEST(WriteHighlightedAt, ColoursEveryCharacterByItsClassOnBlack) {
  ScreenGrid screen = FreshScreen();
  // This cell lies where the '.' will land (17 + 3), so the test also shows that an old red
  // background does not survive the write.
  screen.Cells[CellIndex(20, 2)] = {'#', 0x4F};
  WriteHighlightedAt(screen, 17, 2, "Ab1.\x81");
  const ScreenCell expected[] = {
      {'A', 7}, {'b', 15}, {'1', 11}, {'.', 9}, {0x81, 9}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ReadCell(screen, 17 + i, 2), expected[i]) << "character " << i;
  }
  // A and B fill columns 79 and 80, so C must appear at the start of row 3.
  WriteHighlightedAt(screen, 79, 2, "ABC");
  EXPECT_EQ(ReadCell(screen, 1, 3), (ScreenCell{'C', 7}));
}

TEST(WriteCentredAt, CentresBetweenTheColumns) {
  struct Case {
    int Left, Right, Length, Column;
  };
  // Worked for columns 14 to 64 and length 5: 64 - 14 - 5 + 1 = 46 spare, half is 23, and 14 + 23
  // = 37. An empty text between 1 and 80 has 80 spare and starts at 41.
  const Case cases[] = {
      {12, 69, 26, 28},  // 58 columns, 32 spare: 16 on the left
      {1, 80, 80, 1},    {1, 80, 79, 1}, {1, 80, 78, 2},
      {1, 80, 0, 41},    {14, 64, 5, 37}, {10, 10, 1, 10},
      {14, 64, 60, 14},  // wider than the span: from the left edge
      {40, 30, 3, 40},   // no span at all
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CentredColumn(c.Left, c.Right, c.Length), c.Column)
        << c.Left << ".." << c.Right << " length " << c.Length;
  }

  ScreenGrid screen = FreshScreen();
  const std::string text = "Press Any Key To Continue.";  // 26 characters
  WriteCentredAt(screen, 12, 69, 8, text);
  // The 26 characters cover columns 28 to 53; columns 27 and 54 must still be blank.
  EXPECT_EQ(RowText(screen, 8, 27, 54), " " + text + " ");
  EXPECT_EQ(ReadCell(screen, 28, 8).Attr, 7);   // "P", a capital
  EXPECT_EQ(ReadCell(screen, 29, 8).Attr, 15);  // "r"
}

TEST(WriteCentredAt, LongTextIsCutTo80AndStaysOnItsRow) {
  ScreenGrid screen = FreshScreen();
  // Cut to 80, the text fills the row exactly from column 1. A character on row 9 would mean that
  // the cut was missed.
  WriteCentredAt(screen, 1, 80, 8, std::string(90, 'a'));
  EXPECT_EQ(RowText(screen, 8, 1, 80), std::string(80, 'a'));
  EXPECT_EQ(ReadCell(screen, 1, 9).Char, ' ');
}

TEST(IsBlankCell, SpaceAndNulWhateverTheColours) {
  EXPECT_TRUE(IsBlankCell(ScreenCell{' ', 0x1F}));
  EXPECT_TRUE(IsBlankCell(ScreenCell{0, 0x07}));
  // Only codes 32 and 0 are blank. 255 counts as shown although code page 437 draws it empty, and
  // so does the control code 9.
  for (const int shown : {int{'x'}, 255, 219, 9}) {
    EXPECT_FALSE(IsBlankCell(ScreenCell{static_cast<std::uint8_t>(shown), 0x07})) << shown;
  }
}

TEST(ReadCell, OffTheScreenReadsBlank) {
  ScreenGrid screen = FreshScreen();
  // With every real cell non-blank, a blank result can only come from the off-screen rule.
  for (ScreenCell& cell : screen.Cells) cell = {'#', 0x1F};
  EXPECT_EQ(ReadCell(screen, 80, 25), (ScreenCell{'#', 0x1F}));
  EXPECT_EQ(ReadCell(screen, 1, 26), (ScreenCell{' ', 7}));
  EXPECT_EQ(ReadCell(screen, 1, 0), (ScreenCell{' ', 7}));
}

TEST(DimColour, BrightForegroundsBecomeDarkOnBlack) {
  // Both halves of the byte are covered: 79 hex loses its background and 9 becomes 1, while F8 hex
  // keeps its 8 and only loses the background.
  const std::pair<int, int> cases[] = {
      {0x1F, 0x07}, {0x0F, 0x07}, {0x09, 0x01}, {0x79, 0x01}, {0x08, 0x08},
      {0x17, 0x07}, {0x00, 0x00}, {0x4E, 0x06}, {0xF8, 0x08}, {0xE1, 0x01},
  };
  for (auto [attribute, dimmed] : cases) {
    EXPECT_EQ(DimColour(static_cast<std::uint8_t>(attribute)), dimmed)
        << "attribute " << attribute;
  }
}

TEST(ShadeArea, DimsTheRectangleButNeverRow25) {
  ScreenGrid screen = FreshScreen();
  for (ScreenCell& cell : screen.Cells) cell = {'x', 0x1F};
  // The bottom edge of 30 is pulled up to 24, so rows 11 to 24 are dimmed. The loop then looks at
  // all 2000 cells, inside and outside the rectangle.
  ShadeArea(screen, 5, 11, 78, 30);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool inside = column >= 5 && column <= 78 && row >= 11 && row <= 24;
      EXPECT_EQ(ReadCell(screen, column, row),
                (ScreenCell{'x', static_cast<std::uint8_t>(inside ? 0x07 : 0x1F)}))
          << "column " << column << " row " << row;
    }
  }
}

TEST(ShadeArea, ColumnsStopAt80InsteadOfWrapping) {
  ScreenGrid screen = FreshScreen();
  for (ScreenCell& cell : screen.Cells) cell = {'x', 0x1F};
  const ScreenGrid before = screen;
  ShadeArea(screen, 79, 3, 90, 3);
  EXPECT_EQ(ReadCell(screen, 79, 3).Attr, 0x07);
  EXPECT_EQ(ReadCell(screen, 80, 3).Attr, 0x07);
  // Two changes mean that columns 81 to 90 were discarded and did not reach row 4.
  EXPECT_EQ(ChangedCells(before, screen), 2);

  struct Empty {
    int X1, Y1, X2, Y2;
  };
  // In turn, the columns are reversed, the rows are reversed, and the area starts on row 25, where
  // the lower limit of 24 leaves no row to shade.
  const Empty empties[] = {{10, 5, 9, 6}, {10, 6, 12, 5}, {5, 25, 10, 25}};
  for (const Empty& e : empties) {
    ScreenGrid copy = before;
    ShadeArea(copy, e.X1, e.Y1, e.X2, e.Y2);
    EXPECT_EQ(ChangedCells(before, copy), 0)
        << e.X1 << "," << e.Y1 << " " << e.X2 << "," << e.Y2;
  }
}

TEST(RunOfChar, CountCopiesOrOneWhenAbove80) {
  struct Case {
    int Character, Count;
    std::string Text;
  };
  // 80 is the largest count taken literally; from 81 on the result falls back to one character.
  const Case cases[] = {
      {220, 81, "\xDC"},       {220, 255, "\xDC"},
      {'-', 0, ""},            {'-', -3, ""},
      {'-', 3, "---"},         {'=', 80, std::string(80, '=')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunOfChar(static_cast<std::uint8_t>(c.Character), c.Count), c.Text)
        << c.Character << " x " << c.Count;
  }
}

TEST(ScreenCopies, SaveAndRestoreTheWholeScreen) {
  ScreenGrid screen = FreshScreen();
  WriteAtColours(screen, 1, 1, 15, 1, std::string(80, 'T'));
  WriteAtColours(screen, 30, 12, 14, 4, "middle");
  const ScreenGrid original = screen;

  // The buffer must have its full size beforehand, because the copy fills existing entries and
  // stops at the buffer's end.
  std::vector<ScreenCell> saved(ScreenCellCount);
  CopyFromScreen(screen, 0, saved, ScreenCellCount);
  WriteAt(screen, 1, 1, 0x70, std::string(80, '#'));
  // Shading alters attributes as well as the overwritten characters, so the restore has to bring
  // back both.
  ShadeArea(screen, 1, 1, 80, 24);
  CopyToScreen(screen, saved, 0, ScreenCellCount);
  EXPECT_EQ(ChangedCells(original, screen), 0);
}

TEST(ScreenCopies, PartialCopiesStopAtTheBufferAndTheScreenEnd) {
  ScreenGrid screen = FreshScreen();
  WriteAt(screen, 1, 2, 0x1F, "abcdef");

  std::vector<ScreenCell> three(3);
  // The count of 10 is limited to the three entries of the buffer, which receive b, c and d from
  // column 2 on.
  CopyFromScreen(screen, CellIndex(2, 2), three, 10);
  EXPECT_EQ(three[0], (ScreenCell{'b', 0x1F}));
  EXPECT_EQ(three[2], (ScreenCell{'d', 0x1F}));

  const std::vector<ScreenCell> fill(20, ScreenCell{'z', 0x2A});
  const ScreenGrid before = screen;
  // Column 71 of row 25 is cell 1990, so just 10 of the 20 cells fit.
  CopyToScreen(screen, fill, CellIndex(71, 25), 20);
  EXPECT_EQ(ChangedCells(before, screen), 10);
  EXPECT_EQ(ReadCell(screen, 80, 25), (ScreenCell{'z', 0x2A}));

  std::vector<ScreenCell> tail(20, ScreenCell{'?', 0});
  // Starts at cell 1995, which leaves five cells: entries 0 to 4 are filled from the z cells
  // written above.
  CopyFromScreen(screen, CellIndex(76, 25), tail, 20);
  EXPECT_EQ(tail[4], (ScreenCell{'z', 0x2A}));
  EXPECT_EQ(tail[5], (ScreenCell{'?', 0}));  // past the screen: untouched
}

TEST(ScreenCursor, VisibilityShapeAndPlace) {
  ScreenGrid screen = FreshScreen();
  SetCursorVisible(screen, false);
  EXPECT_FALSE(CursorVisible(screen));
  EXPECT_EQ(screen.Cursor, HiddenCursor);
  SetCursorVisible(screen, true);
  EXPECT_TRUE(CursorVisible(screen));
  EXPECT_EQ(screen.Cursor, (CursorShape{6, 7}));

  // Changing the flag does not touch the current shape; the next call that shows the cursor picks
  // the monochrome one.
  screen.Colour = false;
  SetCursorVisible(screen, true);
  EXPECT_EQ(screen.Cursor, (CursorShape{12, 13}));
  // A shape that is neither of the normal ones is still visible, since bit 5 of its first line is
  // clear.
  screen.Cursor = {4, 7};
  EXPECT_TRUE(CursorVisible(screen));

  PlaceCursor(screen, 1, 23);
  EXPECT_EQ(screen.CursorColumn, 1);
  EXPECT_EQ(screen.CursorRow, 23);
  // Each coordinate is limited separately: 0 rises to column 1 while 99 falls to row 25.
  PlaceCursor(screen, 0, 99);
  EXPECT_EQ(screen.CursorColumn, 1);
  EXPECT_EQ(screen.CursorRow, 25);
  PlaceCursor(screen, 81, -2);
  EXPECT_EQ(screen.CursorColumn, 80);
  EXPECT_EQ(screen.CursorRow, 1);
}

}  // namespace
