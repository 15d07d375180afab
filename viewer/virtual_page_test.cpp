#include "viewer/virtual_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/page_test_support.h"

namespace {

using Rows = std::vector<std::string>;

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
  const std::vector<std::pair<int, int>> tabs = {{1, 9}, {8, 9}, {9, 17}, {72, 73}, {73, 80}, {80, 80}};
  for (const auto& [from, to] : tabs) {
    page.CursorColumn = from;
    TabForward(page);
    EXPECT_EQ(page.CursorColumn, to) << "from " << from;
  }
  EXPECT_EQ(PageText(page), (Rows{"abc"}));
}

TEST(VirtualPage, CursorStaysWithinThePageWhateverTheMove) {
  VirtualPage page = MakeVirtualPage(50);
  struct Move {
    int Columns, Rows, Column, Row;
  };
  const std::vector<Move> moves = {
      {-1000000, -1000000, 1, 1},   {1000000, 0, 80, 1},     {0, 1000000, 80, 51},
      {-5, -10, 75, 41},            {2147483647, 2147483647, 80, 51},
      {-2147483647 - 1, 0, 1, 51},  {0, -2147483647 - 1, 1, 1},
  };
  for (const Move& move : moves) {
    MoveCursorBy(page, move.Columns, move.Rows);
    EXPECT_EQ(page.CursorColumn, move.Column) << move.Columns << "," << move.Rows;
    EXPECT_EQ(page.CursorRow, move.Row) << move.Columns << "," << move.Rows;
  }
  MoveCursorTo(page, 0, 0);
  EXPECT_EQ(page.CursorColumn, 1);
  EXPECT_EQ(page.CursorRow, 1);
  MoveCursorTo(page, 81, 2147483647);
  EXPECT_EQ(page.CursorColumn, 80);
  EXPECT_EQ(page.CursorRow, 51);
}

TEST(VirtualPage, NothingIsKeptBelowTheRowLimit) {
  VirtualPage page = MakeVirtualPage(3);
  for (int line = 0; line < 10; ++line) {
    PutText(page, "line" + std::to_string(line));
    CarriageReturn(page);
    LineFeed(page);
  }
  EXPECT_EQ(PageText(page), (Rows{"line0", "line1", "line2"}));
  EXPECT_EQ(page.Cells.size(), 3u * PageColumns);
  EXPECT_EQ(page.CursorRow, 4);
  EraseInLine(page, EraseRange::All, 0x70);
  EraseInPage(page, EraseRange::ToEnd, 0x70);
  PutText(page, std::string(500, '#'));
  EXPECT_EQ(PageRows(page), 3);
  // Coming back up onto the page draws again.
  MoveCursorBy(page, 0, -1);
  CarriageReturn(page);
  PutText(page, "back");
  EXPECT_EQ(RowText(page, 3), "back2");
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
    EraseInLine(page, c.Range, 0x40);
    EXPECT_EQ(RowText(page, 1), c.Row);
    for (int column = 1; column <= PageColumns; ++column) {
      const bool blanked = column >= c.FirstBlank && column <= c.LastBlank;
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
    return std::pair{rows.First, rows.Last};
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
}

TEST(VirtualPage, ShownWidthEndsAtTheLastVisibleCell) {
  VirtualPage page = MakeVirtualPage();
  PutText(page, "ab   ");
  EXPECT_EQ(ShownWidth(page, 1), 2);
  PutChar(page, 0, 7);
  PutChar(page, ' ', 0x0F);  // a space in a bright foreground on black shows nothing
  EXPECT_EQ(ShownWidth(page, 1), 2);
  PutChar(page, ' ', 0x10);  // on blue it shows
  EXPECT_EQ(ShownWidth(page, 1), 8);
  EXPECT_EQ(ShownWidth(page, 2), 0);
  EXPECT_EQ(ShownWidth(page, 0), 0);
}

}  // namespace
