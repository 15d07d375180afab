#include "viewer/virtual_page.h"

#include <algorithm>

namespace {

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

// Rows 1 to RowLimit hold cells; RowLimit + 1 is the row below the page.
int LowestCursorRow(const VirtualPage& page) { return page.RowLimit + 1; }

bool RowOnPage(const VirtualPage& page, int row) { return row >= 1 && row <= page.RowLimit; }

// Makes rows up to `row` exist (row within the page).
void GrowTo(VirtualPage& page, int row) {
  const std::size_t wanted = static_cast<std::size_t>(row) * PageColumns;
  if (page.Cells.size() < wanted) page.Cells.resize(wanted, page.Fill);
}

void MarkChanged(VirtualPage& page, int row) { page.ChangedFrom = std::min(page.ChangedFrom, row); }

// Blanks columns from..to of a row on the page.
void BlankCells(VirtualPage& page, int row, int from, int to, std::uint8_t attr) {
  if (!RowOnPage(page, row) || from > to) return;
  GrowTo(page, row);
  const std::size_t first = static_cast<std::size_t>(row - 1) * PageColumns;
  for (int column = from; column <= to; ++column) {
    page.Cells[first + static_cast<std::size_t>(column - 1)] = ScreenCell{' ', attr};
  }
  MarkChanged(page, row);
}

}  // namespace

VirtualPage MakeVirtualPage(int rowLimit) {
  VirtualPage page;
  page.RowLimit = std::max(rowLimit, 1);
  page.ChangedFrom = page.RowLimit + 1;
  return page;
}

int PageRows(const VirtualPage& page) { return static_cast<int>(page.Cells.size() / PageColumns); }

ScreenCell PageCell(const VirtualPage& page, int column, int row) {
  if (column < 1 || column > PageColumns || row < 1 || row > PageRows(page)) return page.Fill;
  return page.Cells[static_cast<std::size_t>(row - 1) * PageColumns +
                    static_cast<std::size_t>(column - 1)];
}

void ClearPage(VirtualPage& page, std::uint8_t attr) {
  page.Cells.clear();
  page.Fill = ScreenCell{' ', attr};
  page.CursorColumn = 1;
  page.CursorRow = 1;
  page.ShownRows = 0;
  page.ChangedFrom = page.RowLimit + 1;
}

void PutChar(VirtualPage& page, std::uint8_t character, std::uint8_t attr) {
  if (RowOnPage(page, page.CursorRow)) {
    GrowTo(page, page.CursorRow);
    page.Cells[static_cast<std::size_t>(page.CursorRow - 1) * PageColumns +
               static_cast<std::size_t>(page.CursorColumn - 1)] = ScreenCell{character, attr};
    MarkChanged(page, page.CursorRow);
  }
  if (page.CursorColumn < PageColumns) {
    ++page.CursorColumn;
  } else {
    page.CursorColumn = 1;
    page.CursorRow = std::min(page.CursorRow + 1, LowestCursorRow(page));
  }
}

void CarriageReturn(VirtualPage& page) { page.CursorColumn = 1; }

void LineFeed(VirtualPage& page) { page.CursorRow = std::min(page.CursorRow + 1, LowestCursorRow(page)); }

void Backspace(VirtualPage& page) { page.CursorColumn = std::max(page.CursorColumn - 1, 1); }

void TabForward(VirtualPage& page) {
  page.CursorColumn = std::min(((page.CursorColumn - 1) / 8 + 1) * 8 + 1, PageColumns);
}

void MoveCursorTo(VirtualPage& page, int column, int row) {
  page.CursorColumn = Clamp(column, 1, PageColumns);
  page.CursorRow = Clamp(row, 1, LowestCursorRow(page));
}

void MoveCursorBy(VirtualPage& page, int columns, int rows) {
  // Both steps are kept small enough first that the sums cannot overflow.
  const int limit = LowestCursorRow(page);
  MoveCursorTo(page, page.CursorColumn + Clamp(columns, -PageColumns, PageColumns),
               page.CursorRow + Clamp(rows, -limit, limit));
}

void SaveCursor(VirtualPage& page) {
  page.SavedColumn = page.CursorColumn;
  page.SavedRow = page.CursorRow;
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
      for (int row = page.CursorRow + 1; row <= PageRows(page); ++row) {
        BlankCells(page, row, 1, PageColumns, attr);
      }
      page.Fill = ScreenCell{' ', attr};
      break;
    }
    case EraseRange::ToStart: {
      const int last = std::min(page.CursorRow - 1, page.RowLimit);
      for (int row = 1; row <= last; ++row) BlankCells(page, row, 1, PageColumns, attr);
      BlankCells(page, page.CursorRow, 1, page.CursorColumn, attr);
      break;
    }
    case EraseRange::All:
      ClearPage(page, attr);
      break;
  }
}

bool HasRowsToShow(const VirtualPage& page) {
  return page.ShownRows < PageRows(page) || page.ChangedFrom <= PageRows(page);
}

RowRange TakeRowsToShow(VirtualPage& page) {
  RowRange rows;
  rows.First = std::min(page.ChangedFrom, page.ShownRows + 1);
  rows.Last = PageRows(page);
  page.ShownRows = rows.Last;
  page.ChangedFrom = page.RowLimit + 1;
  return rows;
}

int ShownWidth(const VirtualPage& page, int row) {
  for (int column = PageColumns; column >= 1; --column) {
    const ScreenCell cell = PageCell(page, column, row);
    const bool blank = (cell.Char == ' ' || cell.Char == 0) && (cell.Attr >> 4) == 0;
    if (!blank) return column;
  }
  return 0;
}
