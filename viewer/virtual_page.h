#pragma once
// The page a display file is drawn on by the viewer, as a caller's terminal
// draws it: an 80-column screen of 25 rows that scrolls up when the cursor
// goes on below its last row, so that the page (everything drawn since the
// last clear) grows as long as the file needs. A row comes into being when
// something is drawn or erased on it, and every row below that many holds
// the page's fill cell (a space in the colour of the last clear).
//
// Positions are 1-based; page rows are counted from the top of the page.
// A character written in column 80 moves the cursor to column 1 of the next
// row at once, as on the PC screen. The cursor stays on the screen: a line
// feed or a wrap on its last row scrolls it, every other move stops at its
// edges, and an absolute position addresses the screen's rows 1 to 25 (a
// larger row is row 25).
//
// A row that has scrolled off the screen can no longer change: it is held
// among the finished rows until it is taken to be shown, and then let go.
// So the page holds the 25 rows of the screen and a few finished rows at
// most, however long the file; the drawing stops to have them taken when
// they reach FinishedRowsHeld (DrawStop::RowsFinished).
//
// The cells are the screen grid's cells (common/screen_grid.h): a code page
// 437 character and a PC attribute, foreground in bits 0 to 3, background in
// bits 4 to 7 (8 to 15 shown as the bright background colour).

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "common/screen_grid.h"

constexpr int PageColumns = 80;
constexpr int PageScreenRows = 25;
constexpr std::size_t FinishedRowsHeld = 64;

using PageRow = std::array<ScreenCell, PageColumns>;

// A finished row to be shown, Count times over: the rows that come into
// being at once above the screen, blank, are one of these.
struct FinishedRow {
  PageRow Cells{};
  std::int64_t Count = 1;
};

constexpr std::int64_t NoRowChanged = std::numeric_limits<std::int64_t>::max();

struct VirtualPage {
  // The screen's rows, in turn: page row ScreenTop is Screen[Ring], the
  // rows below it follow round. Only rows up to Rows hold what was drawn.
  std::array<PageRow, PageScreenRows> Screen{};
  int Ring = 0;
  std::int64_t Rows = 0;          // rows that something was drawn or erased on
  std::int64_t ScreenTop = 1;     // the page row at the top of the screen
  ScreenCell Fill{};              // what every cell holds until it is drawn on
  int CursorColumn = 1;
  std::int64_t CursorRow = 1;     // a page row on the screen
  int SavedColumn = 1;
  int SavedRow = 1;               // a row of the screen, 1 to 25
  // Rows already handed out for showing, and the first row changed since
  // then (NoRowChanged: none).
  std::int64_t ShownRows = 0;
  std::int64_t ChangedFrom = NoRowChanged;
  std::vector<FinishedRow> Finished;  // off the screen, to be shown, in page order
};

// An empty page, cursor at the top left, filled with spaces in light grey
// on black.
VirtualPage MakeVirtualPage();

// The number of rows that something was drawn or erased on.
std::int64_t PageRows(const VirtualPage& page);

// The cell at (column, row) of a row on the screen; any other position
// reads as the fill cell.
ScreenCell PageCell(const VirtualPage& page, int column, std::int64_t row);

// The cells of a row on the screen (the fill for any other row).
PageRow PageRowCells(const VirtualPage& page, std::int64_t row);

// Empties the page: no rows, the fill a space in attr, the cursor at the
// top left. The saved cursor position and the finished rows are kept.
void ClearPage(VirtualPage& page, std::uint8_t attr);

// Draws the character in attr at the cursor and moves the cursor one
// column on (column 80: to column 1 of the next row).
void PutChar(VirtualPage& page, std::uint8_t character, std::uint8_t attr);

void CarriageReturn(VirtualPage& page);  // to column 1
void LineFeed(VirtualPage& page);        // one row down, same column; scrolls on the last row
void Backspace(VirtualPage& page);       // one column left, nothing erased
void TabForward(VirtualPage& page);      // to the next of columns 9, 17 ... 73, then 80

// Places the cursor at a column and a row of the screen, kept within it.
void MoveCursorTo(VirtualPage& page, int column, int screenRow);
// Moves the cursor by the given number of columns and rows, stopping at the
// screen's edges.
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

// Blanks part of the screen with spaces in attr: ToEnd from the cursor to
// the end of the page, and that blank becomes the fill of the rows below;
// ToStart from the top of the screen to the cursor; All is ClearPage.
void EraseInPage(VirtualPage& page, EraseRange range, std::uint8_t attr);

// The finished rows, taken to be shown; the page holds none afterwards.
std::vector<FinishedRow> TakeFinishedRows(VirtualPage& page);

// The rows of the screen to show now (at a wait for Enter, or at the end
// of the file), after the finished rows: from the first row changed since
// the last call, or the first row not shown yet, whichever comes first (but
// not above the screen), to the last row of the page. After a clear the new
// page is shown from its first row again. Empty when First > Last.
struct RowRange {
  std::int64_t First = 1;
  std::int64_t Last = 0;
};
RowRange TakeRowsToShow(VirtualPage& page);

// Whether TakeFinishedRows or TakeRowsToShow would give any row now.
bool HasRowsToShow(const VirtualPage& page);

// The columns of a row that show something: up to the last cell that is not
// a blank (space or NUL) on a black background; 0 for a blank row.
int ShownWidth(const PageRow& row);
int ShownWidth(const VirtualPage& page, std::int64_t row);
