#pragma once
// The screen a display file is drawn on by the viewer: 80 columns wide, as
// the caller's screen is, but as tall as the file needs, so that nothing
// scrolls away. It starts with no rows; a row comes into being when
// something is drawn or erased on it, and every row below that many holds
// the page's fill cell (a space in the colour of the last clear).
//
// Positions are 1-based. A character written in column 80 moves the cursor
// to column 1 of the next row at once, as on the PC screen. The cursor
// stays within columns 1 to 80 and rows 1 to RowLimit + 1: the row below
// the limit is off the page, and what is drawn there is dropped, so the
// page never holds more than RowLimit rows whatever the file says.
//
// The cells are the screen grid's cells (common/screen_grid.h): a code page
// 437 character and a PC attribute, foreground in bits 0 to 3, background in
// bits 4 to 7 (8 to 15 shown as the bright background colour).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/screen_grid.h"

constexpr int PageColumns = 80;
constexpr int DefaultPageRowLimit = 10000;

struct VirtualPage {
  std::vector<ScreenCell> Cells;  // PageRows() rows of 80 cells
  int RowLimit = DefaultPageRowLimit;
  ScreenCell Fill{};  // what every cell holds until it is drawn on
  int CursorColumn = 1;
  int CursorRow = 1;
  int SavedColumn = 1;
  int SavedRow = 1;
  // Rows already handed out for showing (TakeRowsToShow), and the first row
  // changed since then (above RowLimit: none).
  int ShownRows = 0;
  int ChangedFrom = DefaultPageRowLimit + 1;
};

// An empty page of at most rowLimit rows (at least 1), cursor at the top
// left, filled with spaces in light grey on black.
VirtualPage MakeVirtualPage(int rowLimit = DefaultPageRowLimit);

// The number of rows that something was drawn or erased on.
int PageRows(const VirtualPage& page);

// The cell at (column, row); a position outside the page's rows reads as
// the fill cell.
ScreenCell PageCell(const VirtualPage& page, int column, int row);

// Empties the page: no rows, the fill a space in attr, the cursor at the
// top left. The saved cursor position is kept.
void ClearPage(VirtualPage& page, std::uint8_t attr);

// Draws the character in attr at the cursor and moves the cursor one
// column on (column 80: to column 1 of the next row).
void PutChar(VirtualPage& page, std::uint8_t character, std::uint8_t attr);

void CarriageReturn(VirtualPage& page);  // to column 1
void LineFeed(VirtualPage& page);        // one row down, same column
void Backspace(VirtualPage& page);       // one column left, nothing erased
void TabForward(VirtualPage& page);      // to the next of columns 9, 17 ... 73, then 80

// Places the cursor, kept within the page's bounds.
void MoveCursorTo(VirtualPage& page, int column, int row);
// Moves the cursor by the given number of columns and rows, stopping at the
// page's bounds.
void MoveCursorBy(VirtualPage& page, int columns, int rows);

void SaveCursor(VirtualPage& page);
void RestoreCursor(VirtualPage& page);

enum class EraseRange {
  ToEnd,    // from the cursor on, the cursor's cell included
  ToStart,  // up to the cursor, the cursor's cell included
  All,
};

// Blanks part of the cursor's row with spaces in attr.
void EraseInLine(VirtualPage& page, EraseRange range, std::uint8_t attr);

// Blanks part of the page with spaces in attr. ToEnd also makes that blank
// the fill of the rows below; All is ClearPage.
void EraseInPage(VirtualPage& page, EraseRange range, std::uint8_t attr);

// The rows to show now (at a wait for Enter, or at the end of the file):
// from the first row changed since the last call, or the first row not
// shown yet, whichever comes first, to the last row of the page. After a
// clear the new page is shown from its first row again. Empty when First >
// Last.
struct RowRange {
  int First = 1;
  int Last = 0;
};
RowRange TakeRowsToShow(VirtualPage& page);

// Whether TakeRowsToShow would give any row now.
bool HasRowsToShow(const VirtualPage& page);

// The columns of a row that show something: up to the last cell that is not
// a blank (space or NUL) on a black background; 0 for a blank row.
int ShownWidth(const VirtualPage& page, int row);
