#pragma once
// The generator's console on the 80 x 25 screen: a text window (a rectangle
// of the screen), the current text colours, and the cursor, which is the
// screen's own cursor. Writing puts the characters at the cursor in the
// current colours and moves the cursor on; when a character fills the
// window's last column the cursor goes to the start of the next line; a line
// end, or a character that fills the last column of the window's last line,
// scrolls the window up by one line, blanking its last line in the current
// colours. Nothing outside the window is ever touched, so the boxes and the
// background around the banner's message window stay in place.
//
// Every byte of a text is a code page 437 character shown by its glyph:
// there are no control characters here.
#include <cstdint>
#include <string_view>

#include "common/screen_grid.h"

struct ConsoleWindow {
  // Screen columns and rows of the window's edges, inclusive.
  int Left = 1;
  int Top = 1;
  int Right = ScreenColumns;
  int Bottom = ScreenRows;
  // Attribute of the characters written and of the blanks of scrolling and
  // clearing.
  std::uint8_t Attr = 7;
};

// The console at program start: the whole screen, light grey on black.
ConsoleWindow WholeScreenWindow();

// The window becomes columns left to right and rows top to bottom (limited
// to the screen), with the cursor at its top left. A window without any
// cell (right < left or bottom < top) is refused: nothing changes.
void SetTextWindow(ScreenGrid& screen, ConsoleWindow& window, int left, int top,
                   int right, int bottom);

// The colours of what is written from now on.
void SetTextColours(ConsoleWindow& window, int fg, int bg);

// The cursor to (column, row) counted from 1 at the window's top left. A
// place outside the window is refused: the cursor stays.
void MoveConsoleCursor(ScreenGrid& screen, const ConsoleWindow& window, int column, int row);

// The text at the cursor, character after character, in the window's
// colours, wrapping at its right edge and scrolling at its bottom. A cursor
// found outside the window (moved there by other drawing) is first brought
// to the nearest place inside it.
void WriteToWindow(ScreenGrid& screen, const ConsoleWindow& window, std::string_view text);

// The cursor to the start of the next line; the window scrolls up by one
// line when the cursor was on its last line.
void WindowLineEnd(ScreenGrid& screen, const ConsoleWindow& window);

// Every line of the window one line up; its first line is lost, its last
// line becomes blanks in the window's colours. The cursor stays.
void ScrollWindowUp(ScreenGrid& screen, const ConsoleWindow& window);

// Blanks the window in its colours and puts the cursor at its top left.
void ClearWindow(ScreenGrid& screen, const ConsoleWindow& window);
