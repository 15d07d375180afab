#pragma once
// The PC text screen held in memory: 80 columns by 25 rows of cells, each a
// code page 437 character byte and an attribute byte, and the direct-video
// writer that draws into it. Both programs draw every screen here; a
// terminal back end (common/host/terminal.h) paints the grid, so the grid
// can be examined without any terminal.
//
// Positions are 1-based (column 1 to 80, row 1 to 25). The cells lie row
// after row, 80 to a row, so cell (column, row) is number
// (row - 1) * 80 + (column - 1), and a write that runs past column 80
// carries on at column 1 of the next row, as it does in video memory.
// Nothing is ever written outside the 2000 cells: what would fall before
// the first cell or after the last one is dropped.
//
// Attribute byte: foreground colour in bits 0 to 3, background colour in
// bits 4 to 7. Colours are the PC colours 0 to 15 (8 to 15 the bright forms
// of 0 to 7). A background of 8 to 15 sets bit 7, which an adapter shows as
// a blinking or a bright background; this screen always shows it as the
// bright background colour.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int ScreenCellCount = ScreenColumns * ScreenRows;

struct ScreenCell {
  std::uint8_t Char = ' ';
  std::uint8_t Attr = 7;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

using ScreenCells = std::array<ScreenCell, ScreenCellCount>;

// The text cursor's shape as the video adapter knows it: the first and the
// last scan line of the character cell that it covers (a cell has scan lines
// 0 to 7 on a colour adapter, 0 to 13 on a monochrome one). A first line with
// bit 5 set (20 hex) hides the cursor.
struct CursorShape {
  std::uint8_t Start = 6;
  std::uint8_t End = 7;
  friend bool operator==(const CursorShape&, const CursorShape&) = default;
};

// The shapes that the programs use.
constexpr CursorShape NormalCursorColour{6, 7};
constexpr CursorShape NormalCursorMono{12, 13};
constexpr CursorShape HiddenCursor{0x20, 0x20};

// The whole screen: its cells, the hardware cursor (position and shape) and
// the kind of adapter. One program owns one grid; screen saves copy cells.
struct ScreenGrid {
  ScreenCells Cells{};
  int CursorColumn = 1;
  int CursorRow = 1;
  CursorShape Cursor = NormalCursorColour;
  // A colour adapter. This host always has one; the flag chooses cursor
  // shapes and colours where a monochrome screen would need others.
  bool Colour = true;
};

// Sets the video state at program start: a colour adapter, every cell a
// space in light grey on black, the cursor visible in its normal shape at
// column 1, row 1.
void VideoSetup(ScreenGrid& screen);

// The number of cell (column, row), counted from 0 at column 1, row 1. Not
// limited: positions off the screen give numbers outside 0 to 1999.
int CellIndex(int column, int row);

// fg + 16 * bg, kept to 8 bits.
std::uint8_t AttributeOf(int fg, int bg);

// The text, cut to 80 characters, into consecutive cells from (column, row),
// every character in the given attribute; past column 80 it continues in
// the next row.
void WriteAt(ScreenGrid& screen, int column, int row, std::uint8_t attribute,
             std::string_view text);

// WriteAt with AttributeOf(fg, bg).
void WriteAtColours(ScreenGrid& screen, int column, int row, int fg, int bg,
                    std::string_view text);

// The colour that the highlighting writers give a character: 15 (white) to
// start with, so small letters, the space and control characters are white;
// then 9 (light blue) for codes 33 to 96 and 123 to 126, 11 (light cyan) for
// the digits, 7 (light grey) for the capitals A to Z and 9 for codes 127 to
// 255, each later rule overriding the earlier ones.
std::uint8_t CharClassColour(std::uint8_t character);

// Every character of the text (cut to 80) in its CharClassColour on black,
// character i at (column + i - 1, row), continuing in the next row past
// column 80.
void WriteHighlightedAt(ScreenGrid& screen, int column, int row,
                        std::string_view text);

// The column where a text of the given length starts when centred between
// columns left and right: left + (right - left - length + 1) div 2. A text
// longer than the span starts at left.
int CentredColumn(int left, int right, int length);

// WriteHighlightedAt at CentredColumn(left, right, length of the text).
void WriteCentredAt(ScreenGrid& screen, int left, int right, int row,
                    std::string_view text);

// A space or NUL: the cell shows nothing but its background. The rows that
// leave the screen for a terminal (the painter's text form, the viewer's
// lines) end at their last cell that shows more.
bool IsBlankCell(ScreenCell cell);

// The character and attribute of the cell; a position off the screen reads
// as a space in light grey on black.
ScreenCell ReadCell(const ScreenGrid& screen, int column, int row);

// The low four bits of the attribute, less 8 when they are 9 to 15: the
// foreground dimmed to its dark form (8, dark grey, stays), on black.
std::uint8_t DimColour(std::uint8_t attribute);

// Rewrites the cell's character in DimColour of its attribute.
void ShadeCell(ScreenGrid& screen, int column, int row);

// ShadeCell for every cell from (x1, y1) to (x2, y2) inclusive, within
// columns 1 to 80 and rows 1 to 24: a shadow never reaches row 25, and never
// wraps round into the next row. Nothing when x2 < x1 or y2 < y1.
void ShadeArea(ScreenGrid& screen, int x1, int y1, int x2, int y2);

// count copies of the character; a count of 0 (or less) gives the empty
// text, a count above 80 one single copy.
std::string RunOfChar(std::uint8_t character, int count);

// Copies count cells from the screen, starting at cell number firstCell
// (see CellIndex), into the buffer. Stops at the end of the buffer and at
// the last cell of the screen; cells before the first one are skipped.
void CopyFromScreen(const ScreenGrid& screen, int firstCell,
                    std::span<ScreenCell> buffer, int count);

// Copies count cells from the buffer into the screen from cell number
// firstCell on, with the same limits as CopyFromScreen.
void CopyToScreen(ScreenGrid& screen, std::span<const ScreenCell> buffer,
                  int firstCell, int count);

// Shows the cursor in its normal shape (scan lines 6 to 7 on a colour
// adapter, 12 to 13 on a monochrome one) or hides it.
void SetCursorVisible(ScreenGrid& screen, bool on);

// Whether the cursor's shape lets it be seen.
bool CursorVisible(const ScreenGrid& screen);

// Puts the hardware cursor at (column, row), limited to the screen.
void PlaceCursor(ScreenGrid& screen, int column, int row);
