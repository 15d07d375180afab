/*
 * Exercises the text window directly on a grid, without a console around it. The tests start from
 * MarkedScreen, whose cells show as dots, so that a cell left alone can be told from a blank.
 * Several keep a copy of the grid and pass it to ExpectOutsideUnchanged, which checks that
 * writing, scrolling and clearing stay within the window. SetTextWindow also homes the cursor, so
 * a test that needs it elsewhere places it afterwards.
 */
#include "generator/console_window.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_cells.h"

namespace {

// The cells outside the window are those of `before`.
void ExpectOutsideUnchanged(const ScreenGrid& screen, const ScreenGrid& before,
                            const ConsoleWindow& window) {
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      const bool inside = column >= window.Left && column <= window.Right &&
                          row >= window.Top && row <= window.Bottom;
      if (inside) continue;
      // ASSERT_EQ leaves this helper at the first cell that differs, so one stray scroll does not
      // bring up to 2000 messages; the calling test goes on.
      ASSERT_EQ(ReadCell(screen, column, row), ReadCell(before, column, row))
          << "column " << column << ", row " << row;
    }
  }
}

TEST(ConsoleWindowWrite, WholeScreenWrapsAtColumn80IntoTheNextRow) {
  ScreenGrid screen = MarkedScreen();
  ConsoleWindow window = WholeScreenWindow();
  SetTextColours(window, 14, 0);
  PlaceCursor(screen, 75, 3);
  // From column 75 the letters A to F fill up to column 80, and G to J take columns 1 to 4 of row
  // 4, which leaves the cursor at column 5. The dot before the A is a cell left as it was.
  WriteToWindow(screen, window, "ABCDEFGHIJ");
  EXPECT_EQ(RowText(screen, 3, 74, 80), ".ABCDEF");
  EXPECT_EQ(RowText(screen, 4, 1, 5), "GHIJ.");
  EXPECT_EQ(ReadCell(screen, 80, 3).Attr, AttributeOf(14, 0));
  EXPECT_EQ(ReadCell(screen, 1, 4).Attr, AttributeOf(14, 0));
  EXPECT_EQ(screen.CursorColumn, 5);
  EXPECT_EQ(screen.CursorRow, 4);

  // Filling the last column takes the cursor to the start of the next line
  // at once; the line end that follows then makes an empty line.
  PlaceCursor(screen, 79, 6);
  WriteToWindow(screen, window, "xy");
  EXPECT_EQ(screen.CursorColumn, 1);
  EXPECT_EQ(screen.CursorRow, 7);
  WindowLineEnd(screen, window);
  EXPECT_EQ(screen.CursorRow, 8);
}

TEST(ConsoleWindowWrite, EveryByteIsACharacterInTheCurrentColours) {
  ScreenGrid screen = MarkedScreen();
  ConsoleWindow window = WholeScreenWindow();
  SetTextWindow(screen, window, 10, 5, 30, 8);
  SetTextColours(window, 11, 1);
  // The NUL is added as a single character, because a literal containing it would be cut off
  // there. The six bytes take columns 10 to 15; carriage return, line feed and escape get a cell
  // like the rest.
  const std::string text = std::string("a\r\n\x1B") + '\0' + "\xDB";
  WriteToWindow(screen, window, text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const ScreenCell cell = ReadCell(screen, 10 + static_cast<int>(i), 5);
    EXPECT_EQ(cell.Char, static_cast<std::uint8_t>(text[i])) << i;
    EXPECT_EQ(cell.Attr, AttributeOf(11, 1)) << i;
  }
  // Column 7, row 1 of the window.
  EXPECT_EQ(screen.CursorColumn, window.Left + 6);
  EXPECT_EQ(screen.CursorRow, window.Top);
}

TEST(ConsoleWindowWrite, WrapsAtTheWindowsRightEdgeAndLeavesTheRestAlone) {
  ScreenGrid screen = MarkedScreen();
  const ScreenGrid before = screen;
  ConsoleWindow window = WholeScreenWindow();
  SetTextWindow(screen, window, 6, 11, 75, 19);
  std::string text;
  for (int i = 0; i < 80; ++i) text += static_cast<char>('0' + i % 10);
  WriteToWindow(screen, window, text);
  EXPECT_EQ(RowText(screen, 11, 6, 75), text.substr(0, 70));
  // The window is 70 columns wide, so 10 of the 80 digits go on to columns 6 to 15 of row 12; the
  // dot after them shows that column 16 was not written.
  EXPECT_EQ(RowText(screen, 12, 6, 16), text.substr(70) + ".");
  EXPECT_EQ(screen.CursorColumn, 16);
  EXPECT_EQ(screen.CursorRow, 12);
  ExpectOutsideUnchanged(screen, before, window);
}

TEST(ConsoleWindowScroll, MoreLinesThanRowsScrollWithinTheWindowOnly) {
  ScreenGrid screen = MarkedScreen();
  const ScreenGrid before = screen;
  ConsoleWindow window = WholeScreenWindow();
  SetTextWindow(screen, window, 6, 11, 75, 19);
  SetTextColours(window, 7, 0);
  // Without this the dots would still stand behind the short lines, and the comparison with blanks
  // below would fail.
  ClearWindow(screen, window);
  for (int n = 1; n <= 12; ++n) {
    WriteToWindow(screen, window, "Line " + std::to_string(n));
    WindowLineEnd(screen, window);
  }
  // Lines 1 to 4 scrolled out; the last line end left the bottom line blank.
  for (int row = 11; row <= 18; ++row) {
    const std::string line = "Line " + std::to_string(row - 6);
    EXPECT_EQ(RowText(screen, row, 6, 75), line + std::string(70 - line.size(), ' ')) << row;
  }
  EXPECT_EQ(RowText(screen, 19, 6, 75), std::string(70, ' '));
  EXPECT_EQ(ReadCell(screen, 75, 19).Attr, AttributeOf(7, 0));
  EXPECT_EQ(screen.CursorColumn, 6);
  EXPECT_EQ(screen.CursorRow, 19);
  ExpectOutsideUnchanged(screen, before, window);
}

TEST(ConsoleWindowScroll, FillingTheLastCellScrollsAndBlanksInTheCurrentColours) {
  ScreenGrid screen = MarkedScreen();
  const ScreenGrid before = screen;
  ConsoleWindow window = WholeScreenWindow();
  SetTextWindow(screen, window, 3, 2, 7, 3);
  SetTextColours(window, 15, 4);
  WriteToWindow(screen, window, "abcdefghij");
  // Ten characters fill both lines of five; the last one ends the bottom
  // line, so the window moves up and its new bottom line is blank.
  EXPECT_EQ(RowText(screen, 2, 3, 7), "fghij");
  EXPECT_EQ(RowText(screen, 3, 3, 7), "     ");
  EXPECT_EQ(ReadCell(screen, 3, 3).Attr, AttributeOf(15, 4));
  EXPECT_EQ(screen.CursorColumn, 3);
  EXPECT_EQ(screen.CursorRow, 3);
  ExpectOutsideUnchanged(screen, before, window);
}

TEST(ConsoleWindowPlace, WindowsAndCursorPlacesOutsideAreRefused) {
  ScreenGrid screen = MarkedScreen();
  ConsoleWindow window = WholeScreenWindow();
  SetTextWindow(screen, window, 6, 11, 75, 19);

  struct Case {
    int Left, Top, Right, Bottom;
  };
  // The edges are the wrong way round across, then downwards; the third window lies wholly right
  // of the screen and is empty once its right edge is limited to 80.
  for (const Case& bad : {Case{10, 5, 9, 8}, Case{10, 5, 20, 4}, Case{81, 1, 90, 3}}) {
    SetTextWindow(screen, window, bad.Left, bad.Top, bad.Right, bad.Bottom);
    EXPECT_EQ(window.Left, 6);
    EXPECT_EQ(window.Top, 11);
    EXPECT_EQ(window.Right, 75);
    EXPECT_EQ(window.Bottom, 19);
  }

  // Edges beyond the screen are pulled in to it.
  SetTextWindow(screen, window, 0, -3, 120, 40);
  EXPECT_EQ(window.Left, 1);
  EXPECT_EQ(window.Top, 1);
  EXPECT_EQ(window.Right, 80);
  EXPECT_EQ(window.Bottom, 25);

  SetTextWindow(screen, window, 1, 1, 79, 25);
  MoveConsoleCursor(screen, window, 1, 23);
  EXPECT_EQ(screen.CursorColumn, 1);
  EXPECT_EQ(screen.CursorRow, 23);
  // The window ends at column 79, so column 80 is refused although the screen has it; column 0 and
  // row 26 are outside as well. The cursor keeps the place set before.
  MoveConsoleCursor(screen, window, 80, 2);
  MoveConsoleCursor(screen, window, 0, 2);
  MoveConsoleCursor(screen, window, 3, 26);
  EXPECT_EQ(screen.CursorColumn, 1);
  EXPECT_EQ(screen.CursorRow, 23);

  // Counted from the window's top left.
  SetTextWindow(screen, window, 6, 11, 75, 19);
  MoveConsoleCursor(screen, window, 3, 2);
  EXPECT_EQ(screen.CursorColumn, 8);
  EXPECT_EQ(screen.CursorRow, 12);
}

TEST(ConsoleWindowPlace, ACursorLeftOutsideIsBroughtIntoTheWindow) {
  ScreenGrid screen = MarkedScreen();
  const ScreenGrid before = screen;
  ConsoleWindow window = WholeScreenWindow();
  SetTextWindow(screen, window, 6, 11, 75, 19);
  PlaceCursor(screen, 2, 22);
  WriteToWindow(screen, window, "X");
  // Each coordinate is brought in by itself: column 2 goes up to 6 and row 22 down to 19.
  EXPECT_EQ(ReadCell(screen, 6, 19).Char, 'X');
  ExpectOutsideUnchanged(screen, before, window);

  // A window whose edges were set by hand beyond the screen touches only
  // its cells on the screen (and nothing off it, which the sanitizers see).
  const ScreenGrid written = screen;
  // The edges are set as fields because SetTextWindow would limit them to the screen.
  ConsoleWindow wide;
  wide.Left = 78;
  wide.Right = 84;
  wide.Top = 25;
  wide.Bottom = 27;
  PlaceCursor(screen, 78, 25);
  WriteToWindow(screen, wide, "abc");
  EXPECT_EQ(RowText(screen, 25, 78, 80), "abc");
  WriteToWindow(screen, wide, "defghijklmnopqrstuvwxyz");
  ExpectOutsideUnchanged(screen, written, wide);
}

TEST(ConsoleWindowClear, BlanksOnlyTheWindowAndHomesTheCursor) {
  ScreenGrid screen = MarkedScreen();
  const ScreenGrid before = screen;
  ConsoleWindow window = WholeScreenWindow();
  SetTextWindow(screen, window, 20, 5, 40, 9);
  SetTextColours(window, 7, 1);
  PlaceCursor(screen, 30, 8);
  ClearWindow(screen, window);
  for (int row = 5; row <= 9; ++row) {
    for (int column = 20; column <= 40; ++column) {
      // The extra parentheses keep the comma inside the braces from splitting the macro's
      // arguments.
      ASSERT_EQ(ReadCell(screen, column, row), (ScreenCell{' ', AttributeOf(7, 1)}));
    }
  }
  EXPECT_EQ(screen.CursorColumn, 20);
  EXPECT_EQ(screen.CursorRow, 5);
  ExpectOutsideUnchanged(screen, before, window);
}

}  // namespace
