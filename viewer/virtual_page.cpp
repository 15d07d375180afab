/*
 * Keeps a page of any length in a ring of 25 rows. Drawing and erasing first make the cursor's row
 * exist, then write its cells and record the change; a step below the last row scrolls, which
 * moves a row not yet shown to the finished rows. To get rows in page order, a caller takes the
 * finished rows first and the screen's rows second, and does both before a clear, which drops
 * whatever is still on the screen.
 */
#include "viewer/virtual_page.h"

#include <algorithm>
#include <utility>

namespace {

std::int64_t Clamp(std::int64_t value, std::int64_t low, std::int64_t high) {
  return std::max(low, std::min(value, high));
}

std::int64_t ScreenBottom(const VirtualPage& page) { return page.ScreenTop + PageScreenRows - 1; }

bool OnScreen(const VirtualPage& page, std::int64_t row) {
  return row >= page.ScreenTop && row <= ScreenBottom(page);
}

// The screen row that holds page row `row` (on the screen).
PageRow& Slot(VirtualPage& page, std::int64_t row) {
  // With ScreenTop 7 and Ring 6, row 7 is slot 6 and row 31 is slot (24 + 6) % 25 = 5. A row off
  // the screen would reach another row's cells or a negative index.
  return page.Screen[static_cast<std::size_t>((row - page.ScreenTop + page.Ring) % PageScreenRows)];
}
const PageRow& Slot(const VirtualPage& page, std::int64_t row) {
  return page.Screen[static_cast<std::size_t>((row - page.ScreenTop + page.Ring) % PageScreenRows)];
}

PageRow FillRow(const ScreenCell& fill) {
  PageRow row;
  row.fill(fill);
  return row;
}

// A row not shown yet, or changed since it was.
bool ToBeShown(const VirtualPage& page, std::int64_t row) {
  // ChangedFrom is only the topmost change, so unchanged rows below it count as changed too.
  return row > page.ShownRows || row >= page.ChangedFrom;
}

// Makes rows up to `row` (on the screen) exist. Rows that come into being
// above the screen (passed over by line feeds before anything was drawn
// below them) are finished at once, as one run of blank rows.
void GrowTo(VirtualPage& page, std::int64_t row) {
  if (row <= page.Rows) return;
  // With Rows 1 and ScreenTop 99977, rows 2 to 99976 never had a slot and become one entry with
  // Count 99975.
  if (page.Rows < page.ScreenTop - 1) {
    page.Finished.push_back(FinishedRow{FillRow(page.Fill), page.ScreenTop - 1 - page.Rows});
    page.Rows = page.ScreenTop - 1;
  }
  // The slots still hold cells of rows that scrolled off or were cleared, so each is filled before
  // Rows makes it readable.
  for (std::int64_t next = page.Rows + 1; next <= row; ++next) Slot(page, next).fill(page.Fill);
  page.Rows = row;
}

void MarkChanged(VirtualPage& page, std::int64_t row) {
  page.ChangedFrom = std::min(page.ChangedFrom, row);
}

// The screen moves down the page by one row: its top row is finished.
void ScrollUp(VirtualPage& page) {
  const std::int64_t leaving = page.ScreenTop;
  // A row that does not exist yet is skipped here; GrowTo counts it later if something is drawn
  // further down.
  if (leaving <= page.Rows && ToBeShown(page, leaving)) {
    page.Finished.push_back(FinishedRow{Slot(page, leaving), 1});
  }
  // Ring and ScreenTop advance together, so every remaining row keeps its slot and no cells are
  // copied.
  page.Ring = (page.Ring + 1) % PageScreenRows;
  ++page.ScreenTop;
}

// One row down; below the screen's last row the screen scrolls.
void NextRow(VirtualPage& page) {
  // Scrolling comes first, so the cursor's new row is already on the screen.
  if (page.CursorRow == ScreenBottom(page)) ScrollUp(page);
  ++page.CursorRow;
}

// Blanks columns from..to of a row on the screen.
void BlankCells(VirtualPage& page, std::int64_t row, int from, int to, std::uint8_t attr) {
  if (!OnScreen(page, row) || from > to) return;
  GrowTo(page, row);
  PageRow& cells = Slot(page, row);
  for (int column = from; column <= to; ++column) {
    cells[static_cast<std::size_t>(column - 1)] = ScreenCell{' ', attr};
  }
  MarkChanged(page, row);
}

}  // namespace

VirtualPage MakeVirtualPage() { return VirtualPage{}; }

std::int64_t PageRows(const VirtualPage& page) { return page.Rows; }

ScreenCell PageCell(const VirtualPage& page, int column, std::int64_t row) {
  if (column < 1 || column > PageColumns || row > page.Rows || !OnScreen(page, row)) {
    return page.Fill;
  }
  return Slot(page, row)[static_cast<std::size_t>(column - 1)];
}

PageRow PageRowCells(const VirtualPage& page, std::int64_t row) {
  if (row > page.Rows || !OnScreen(page, row)) return FillRow(page.Fill);
  return Slot(page, row);
}

void ClearPage(VirtualPage& page, std::uint8_t attr) {
  // The cells in Screen stay as they are: with no rows they cannot be read, and GrowTo refills
  // them.
  page.Rows = 0;
  page.ScreenTop = 1;
  page.Ring = 0;
  page.Fill = ScreenCell{' ', attr};
  page.CursorColumn = 1;
  page.CursorRow = 1;
  page.ShownRows = 0;
  page.ChangedFrom = NoRowChanged;
}

void PutChar(VirtualPage& page, std::uint8_t character, std::uint8_t attr) {
  // Rows come into being here, not in LineFeed, so trailing line feeds add no rows to the page.
  GrowTo(page, page.CursorRow);
  Slot(page, page.CursorRow)[static_cast<std::size_t>(page.CursorColumn - 1)] =
      ScreenCell{character, attr};
  MarkChanged(page, page.CursorRow);
  if (page.CursorColumn < PageColumns) {
    ++page.CursorColumn;
  } else {
    page.CursorColumn = 1;
    NextRow(page);
  }
}

void CarriageReturn(VirtualPage& page) { page.CursorColumn = 1; }

void LineFeed(VirtualPage& page) { NextRow(page); }

void Backspace(VirtualPage& page) { page.CursorColumn = std::max(page.CursorColumn - 1, 1); }

void TabForward(VirtualPage& page) {
  // Column 1 goes to 9 and column 9 to 17; from column 73 on the sum is 81, held to 80, so a tab
  // never wraps.
  page.CursorColumn = std::min(((page.CursorColumn - 1) / 8 + 1) * 8 + 1, PageColumns);
}

void MoveCursorTo(VirtualPage& page, int column, int screenRow) {
  page.CursorColumn = static_cast<int>(Clamp(column, 1, PageColumns));
  page.CursorRow = page.ScreenTop + Clamp(screenRow, 1, PageScreenRows) - 1;
}

void MoveCursorBy(VirtualPage& page, int columns, int rows) {
  // Both steps are kept small first, so that the sums cannot overflow.
  page.CursorColumn = static_cast<int>(
      Clamp(page.CursorColumn + Clamp(columns, -PageColumns, PageColumns), 1, PageColumns));
  page.CursorRow = Clamp(page.CursorRow + Clamp(rows, -PageScreenRows, PageScreenRows),
                         page.ScreenTop, ScreenBottom(page));
}

void SaveCursor(VirtualPage& page) {
  page.SavedColumn = page.CursorColumn;
  // Kept relative to the screen: saved on page row 10 with the top at 1, it is restored to page
  // row 16 after six scrolls.
  page.SavedRow = static_cast<int>(page.CursorRow - page.ScreenTop + 1);
}

void RestoreCursor(VirtualPage& page) { MoveCursorTo(page, page.SavedColumn, page.SavedRow); }

void EraseInLine(VirtualPage& page, EraseRange range, std::uint8_t attr) {
  switch (range) {
    case EraseRange::ToEnd:
      BlankCells(page, page.CursorRow, page.CursorColumn, PageColumns, attr);
      break;
    case EraseRange::ToStart:
      BlankCells(page, page.CursorRow, 1, page.CursorColumn, attr);
      break;
    case EraseRange::All:
      BlankCells(page, page.CursorRow, 1, PageColumns, attr);
      break;
  }
}

void EraseInPage(VirtualPage& page, EraseRange range, std::uint8_t attr) {
  switch (range) {
    case EraseRange::ToEnd: {
      BlankCells(page, page.CursorRow, page.CursorColumn, PageColumns, attr);
      for (std::int64_t row = page.CursorRow + 1; row <= page.Rows; ++row) {
        BlankCells(page, row, 1, PageColumns, attr);
      }
      // Set last, because the first BlankCells may create rows down to the cursor, and those rows
      // and the cells left of the cursor need the old fill.
      page.Fill = ScreenCell{' ', attr};
      break;
    }
    case EraseRange::ToStart: {
      for (std::int64_t row = page.ScreenTop; row < page.CursorRow; ++row) {
        BlankCells(page, row, 1, PageColumns, attr);
      }
      BlankCells(page, page.CursorRow, 1, page.CursorColumn, attr);
      break;
    }
    case EraseRange::All:
      ClearPage(page, attr);
      break;
  }
}

std::vector<FinishedRow> TakeFinishedRows(VirtualPage& page) {
  std::vector<FinishedRow> rows = std::move(page.Finished);
  // A moved-from vector has unspecified contents, so it is emptied explicitly.
  page.Finished.clear();
  return rows;
}

bool HasRowsToShow(const VirtualPage& page) {
  return !page.Finished.empty() || page.ShownRows < page.Rows || page.ChangedFrom <= page.Rows;
}

RowRange TakeRowsToShow(VirtualPage& page) {
  RowRange rows;
  // With 28 rows shown and none changed or added, First is 29 and Last 28, an empty range. A
  // change to row 7 makes First 7. The limit at ScreenTop leaves out rows already handed to
  // Finished.
  rows.First = std::max(page.ScreenTop, std::min(page.ChangedFrom, page.ShownRows + 1));
  rows.Last = page.Rows;
  page.ShownRows = page.Rows;
  page.ChangedFrom = NoRowChanged;
  return rows;
}

int ShownWidth(const PageRow& row) {
  for (int column = PageColumns; column >= 1; --column) {
    const ScreenCell cell = row[static_cast<std::size_t>(column - 1)];
    // The upper four bits are the background, so a space on any other colour counts as visible.
    const bool blank = (cell.Char == ' ' || cell.Char == 0) && (cell.Attr >> 4) == 0;
    if (!blank) return column;
  }
  return 0;
}

int ShownWidth(const VirtualPage& page, std::int64_t row) {
  // Without this, row 0 would read as the fill, which is 80 columns wide on a coloured background.
  if (row < 1) return 0;
  return ShownWidth(PageRowCells(page, row));
}
