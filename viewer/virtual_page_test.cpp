#include "viewer/virtual_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/page_test_support.h"

namespace {

using Rows = std::vector<std::string>;

// Goes through PutChar one character at a time, so long text wraps as drawn output does. The cast
// keeps characters above 127 from turning negative where char is signed. The default attribute 7
// equals that of a new page's fill, so a space drawn with it looks like an undrawn cell.
void PutText(VirtualPage& page, const std::string& text, std::uint8_t attr = 7) {
  for (char ch : text) PutChar(page, static_cast<std::uint8_t>(ch), attr);
}

TEST(VirtualPage, StartsWithoutRowsAndGrowsWhereDrawn) {
  VirtualPage page = MakeVirtualPage();
  EXPECT_EQ(PageRows(page), 0);
  EXPECT_EQ(PageCell(page, 1, 1), (ScreenCell{' ', 7}));
  MoveCursorTo(page, 5, 3);
  PutText(page, "ab", 0x1E);
  EXPECT_EQ(PageRows(page), 3);
  // Drawing in row 3 brings rows 1 and 2 into being as blanks. Blanks before the text are kept, so
  // column 5 gives four spaces, but those after it are cut.
  EXPECT_EQ(PageText(page), (Rows{"", "", "    ab"}));
  EXPECT_EQ(PageCell(page, 6, 3), (ScreenCell{'b', 0x1E}));
  EXPECT_EQ(PageCell(page, 7, 3), (ScreenCell{' ', 7}));
  EXPECT_EQ(page.CursorColumn, 7);
  // Moving alone draws nothing.
  MoveCursorBy(page, 0, 40);
  EXPECT_EQ(PageRows(page), 3);
}

TEST(VirtualPage, Column80WrapsAtOnce) {
  VirtualPage page = MakeVirtualPage();
  // The bar is the 80th character and fills the last column. The cursor is on row 2 already,
  // without waiting for the next character.
  PutText(page, std::string(79, '-') + "|");
  EXPECT_EQ(page.CursorColumn, 1);
  EXPECT_EQ(page.CursorRow, 2);
  PutText(page, "x");
  EXPECT_EQ(PageText(page), (Rows{std::string(79, '-') + "|", "x"}));
}

TEST(VirtualPage, LineControlsMoveTheCursorOnly) {
  VirtualPage page = MakeVirtualPage();
  PutText(page, "abc");
  Backspace(page);
  EXPECT_EQ(page.CursorColumn, 3);
  CarriageReturn(page);
  EXPECT_EQ(page.CursorColumn, 1);
  Backspace(page);
  EXPECT_EQ(page.CursorColumn, 1);
  LineFeed(page);
  EXPECT_EQ(page.CursorRow, 2);
  EXPECT_EQ(page.CursorColumn, 1);
  // Stops lie at 9, 17 and so on up to 73. After 73 the next would be 81, past the edge, so the
  // cursor stops at 80 and stays there.
  const std::vector<std::pair<int, int>> tabs = {{1, 9}, {8, 9}, {9, 17}, {72, 73}, {73, 80}, {80, 80}};
  for (const auto& [from, to] : tabs) {
    page.CursorColumn = from;
    TabForward(page);
    EXPECT_EQ(page.CursorColumn, to) << "from " << from;
  }
  EXPECT_EQ(PageText(page), (Rows{"abc"}));
}

// The cursor stays on the 25-row screen: relative moves stop at its edges,
// absolute positions address its rows, on a page that has scrolled too.
TEST(VirtualPage, CursorStaysOnTheScreenWhateverTheMove) {
  for (const int scrolled : {0, 40}) {
    SCOPED_TRACE(scrolled);
    VirtualPage page = MakeVirtualPage();
    // The first 24 line feeds bring the cursor from row 1 to row 25 without scrolling, and each
    // further one moves the screen down a row. With 40 more, ScreenTop is 41.
    for (int i = 0; i < 24 + scrolled; ++i) LineFeed(page);
    const std::int64_t top = 1 + scrolled;
    EXPECT_EQ(page.ScreenTop, top);
    struct Move {
      int Columns, Rows, Column, ScreenRow;
    };
    // The moves run in order, each from where the last one ended: -5, -10 from column 80, row 25
    // gives 75, 15. The extreme values would overflow if simply added to the position as int.
    const std::vector<Move> moves = {
        {-1000000, -1000000, 1, 1},   {1000000, 0, 80, 1},     {0, 1000000, 80, 25},
        {-5, -10, 75, 15},            {2147483647, 2147483647, 80, 25},
        {-2147483647 - 1, 0, 1, 25},  {0, -2147483647 - 1, 1, 1},
    };
    for (const Move& move : moves) {
      MoveCursorBy(page, move.Columns, move.Rows);
      EXPECT_EQ(page.CursorColumn, move.Column) << move.Columns << "," << move.Rows;
      EXPECT_EQ(page.CursorRow, top + move.ScreenRow - 1) << move.Columns << "," << move.Rows;
    }
    MoveCursorTo(page, 0, 0);
    EXPECT_EQ(page.CursorColumn, 1);
    EXPECT_EQ(page.CursorRow, top);
    MoveCursorTo(page, 81, 2147483647);
    EXPECT_EQ(page.CursorColumn, 80);
    EXPECT_EQ(page.CursorRow, top + 24);
    MoveCursorTo(page, 3, 26);
    EXPECT_EQ(page.CursorRow, top + 24) << "a row above 25 is row 25";
    // Saved and restored as a place on the screen.
    MoveCursorTo(page, 7, 12);
    SaveCursor(page);
    // The cursor has to leave the saved place first, or the restore would prove nothing. From
    // screen row 12 this does not scroll, so the same page row is expected back.
    LineFeed(page);
    RestoreCursor(page);
    EXPECT_EQ(page.CursorColumn, 7);
    EXPECT_EQ(page.CursorRow, top + 11);
    // Moving alone draws nothing.
    EXPECT_EQ(PageRows(page), 0);
  }
}

// A line feed on the screen's last row scrolls it: the row at its top is
// finished, and the page keeps no more than the screen.
TEST(VirtualPage, RowsThatScrollOffTheScreenAreFinished) {
  VirtualPage page = MakeVirtualPage();
  for (int line = 0; line < 30; ++line) {
    PutText(page, "line" + std::to_string(line));
    CarriageReturn(page);
    LineFeed(page);
  }
  // The last line feed leaves the cursor on row 31, where nothing is drawn, so the page has 30
  // rows. With row 31 at the bottom of the screen, the top is 31 - 24 = 7 and rows 1 to 6 are
  // finished.
  EXPECT_EQ(PageRows(page), 30);
  EXPECT_EQ(page.ScreenTop, 7);
  EXPECT_EQ(page.CursorRow, 31);
  ASSERT_EQ(page.Finished.size(), 6u);
  for (int line = 0; line < 6; ++line) {
    EXPECT_EQ(page.Finished[static_cast<std::size_t>(line)].Count, 1);
    EXPECT_EQ(page.Finished[static_cast<std::size_t>(line)].Cells[4].Char, '0' + line);
  }
  EXPECT_EQ(ScreenText(page).front(), "line6");
  EXPECT_EQ(ScreenText(page).back(), "line29");
  // A row off the screen reads as the fill; the screen's rows are drawn on.
  EXPECT_EQ(RowText(page, 6), "");
  MoveCursorTo(page, 1, 1);
  PutText(page, "TOP");
  EXPECT_EQ(RowText(page, 7), "TOPe6");
  // Erasing above the cursor stops at the top of the screen.
  MoveCursorTo(page, 80, 2);
  // Screen row 2 is page row 8, so rows 7 and 8 are blanked, while the six finished rows stay as
  // they were.
  EraseInPage(page, EraseRange::ToStart, 0x10);
  EXPECT_EQ(RowText(page, 7), "");
  EXPECT_EQ(PageCell(page, 1, 7).Attr, 0x10);
  EXPECT_EQ(page.Finished.size(), 6u);
  EXPECT_EQ(TakeFinishedRows(page).size(), 6u);
  EXPECT_TRUE(page.Finished.empty());

  // Line feeds below the last drawn row, then a character: the rows passed
  // over come into being blank, those above the screen as one finished run.
  VirtualPage far = MakeVirtualPage();
  PutText(far, "first");
  for (int i = 0; i < 1000; ++i) LineFeed(far);
  CarriageReturn(far);
  PutText(far, "last");
  EXPECT_EQ(PageRows(far), 1001);
  ASSERT_EQ(far.Finished.size(), 2u);
  EXPECT_EQ(far.Finished[0].Cells[0].Char, 'f');
  // The cursor is on row 1001 and the screen starts at row 977, so 976 rows are finished. The
  // first holds text and has its own entry; the other 975 share one entry whose Count stands for
  // them all.
  EXPECT_EQ(far.Finished[1].Count, 1001 - 25 - 1);
  EXPECT_EQ(far.Finished[1].Cells[0], far.Fill);
  Rows screen(24, "");
  screen.push_back("last");
  EXPECT_EQ(ScreenText(far), screen);
}

TEST(VirtualPage, ErasingInTheLine) {
  struct Case {
    EraseRange Range;
    std::string Row;
    int FirstBlank, LastBlank;
  };
  const std::vector<Case> cases = {
      {EraseRange::ToEnd, "abcd", 5, 80},
      {EraseRange::ToStart, "     fghij", 1, 5},
      {EraseRange::All, "", 1, 80},
  };
  for (const Case& c : cases) {
    VirtualPage page = MakeVirtualPage();
    PutText(page, "abcdefghij");
    MoveCursorTo(page, 5, 1);
    // The cell under the cursor is erased in both directions: ToEnd takes the 'e' in column 5 and
    // ToStart takes it too, leaving 'f' in column 6.
    EraseInLine(page, c.Range, 0x40);
    EXPECT_EQ(RowText(page, 1), c.Row);
    for (int column = 1; column <= PageColumns; ++column) {
      const bool blanked = column >= c.FirstBlank && column <= c.LastBlank;
      // Text alone cannot tell an erased cell from an undrawn one, so the attribute shows how far
      // the erase reached, up to column 80 although the text ends at 10.
      EXPECT_EQ(PageCell(page, column, 1).Attr, blanked ? 0x40 : 7) << column;
    }
    EXPECT_EQ(page.CursorColumn, 5);
  }
}

TEST(VirtualPage, ErasingInThePage) {
  VirtualPage page = MakeVirtualPage();
  for (const char* line : {"one", "two", "three"}) {
    PutText(page, line);
    CarriageReturn(page);
    LineFeed(page);
  }
  MoveCursorTo(page, 2, 2);
  // Each erase works on its own copy, so all three start from the same rows with the cursor on the
  // 'w' of "two".
  VirtualPage toEnd = page;
  EraseInPage(toEnd, EraseRange::ToEnd, 0x10);
  EXPECT_EQ(PageText(toEnd), (Rows{"one", "t", ""}));
  EXPECT_EQ(PageCell(toEnd, 80, 3).Attr, 0x10);
  // The rows below take the blank of the erase.
  EXPECT_EQ(PageCell(toEnd, 1, 9), (ScreenCell{' ', 0x10}));

  VirtualPage toStart = page;
  EraseInPage(toStart, EraseRange::ToStart, 0x10);
  EXPECT_EQ(PageText(toStart), (Rows{"", "  o", "three"}));
  EXPECT_EQ(PageCell(toStart, 80, 1).Attr, 0x10);
  EXPECT_EQ(PageCell(toStart, 3, 2).Attr, 7);

  VirtualPage all = page;
  SaveCursor(all);
  EraseInPage(all, EraseRange::All, 0x10);
  // Erasing everything removes the rows and sends the cursor home, whereas the partial erases keep
  // all three rows. The saved position survives and can still be restored.
  EXPECT_EQ(PageRows(all), 0);
  EXPECT_EQ(all.CursorColumn, 1);
  EXPECT_EQ(all.CursorRow, 1);
  EXPECT_EQ(PageCell(all, 1, 1), (ScreenCell{' ', 0x10}));
  RestoreCursor(all);
  EXPECT_EQ(all.CursorColumn, 2);
  EXPECT_EQ(all.CursorRow, 2);
}

TEST(VirtualPage, RowsToShowAreTheNewAndTheChangedOnes) {
  VirtualPage page = MakeVirtualPage();
  auto takes = [&page] {
    const RowRange rows = TakeRowsToShow(page);
    return std::pair{static_cast<int>(rows.First), static_cast<int>(rows.Last)};
  };
  EXPECT_EQ(takes(), (std::pair{1, 0}));
  PutText(page, "a");
  LineFeed(page);
  PutText(page, "b");
  EXPECT_EQ(takes(), (std::pair{1, 2}));
  EXPECT_EQ(takes(), (std::pair{3, 2}));  // nothing new
  LineFeed(page);
  LineFeed(page);
  PutText(page, "c");
  EXPECT_EQ(takes(), (std::pair{3, 4}));
  MoveCursorTo(page, 1, 2);
  PutText(page, "B");
  EXPECT_EQ(takes(), (std::pair{2, 4}));
  ClearPage(page, 7);
  PutText(page, "new");
  EXPECT_EQ(takes(), (std::pair{1, 1}));

  // The last row shown, and every row above it, scrolls off the screen
  // without being written out again.
  for (int row = 1; row <= PageScreenRows; ++row) LineFeed(page);
  EXPECT_EQ(page.ScreenTop, 2);
  EXPECT_TRUE(TakeFinishedRows(page).empty()) << "a row already shown is finished again";
}

TEST(VirtualPage, ShownWidthEndsAtTheLastVisibleCell) {
  VirtualPage page = MakeVirtualPage();
  PutText(page, "ab   ");
  EXPECT_EQ(ShownWidth(page, 1), 2);
  PutChar(page, 0, 7);
  PutChar(page, ' ', 0x0F);  // a space in a bright foreground on black shows nothing
  EXPECT_EQ(ShownWidth(page, 1), 2);
  PutChar(page, ' ', 0x10);  // on blue it shows
  // The zero character is in column 6, the space on black in column 7 and the one on blue in
  // column 8. A visible cell counts everything before it, blanks included.
  EXPECT_EQ(ShownWidth(page, 1), 8);
  EXPECT_EQ(ShownWidth(page, 2), 0);
  EXPECT_EQ(ShownWidth(page, 0), 0);
}

}  // namespace
