#pragma once
// Paints the screen grid on a terminal: the first paint clears the terminal
// and draws all 2000 cells, every later paint sends only the cells that
// changed since, then places, shapes and shows or hides the cursor as the
// grid says. The output goes into a byte string, so the painting can be
// examined without a terminal.
//
// Colours: foreground bits 0 to 3 and background bits 4 to 7 of the
// attribute, 16 of each (the top bit is a bright background, never
// blinking). Characters are code page 437 glyphs in UTF-8.

#include <string>
#include <string_view>

#include "common/host/terminal_caps.h"
#include "common/screen_grid.h"

// The terminal cursor's style for a cursor shape: a full block for a shape
// from the top scan line (overwrite), a bar for a taller shape than the
// normal underline (insert), else the terminal's own default.
enum class CursorStyle { Default, Bar, Block };
CursorStyle CursorStyleOf(CursorShape shape, bool colour);

struct TerminalPainter {
  TerminalCaps Caps;
  // What the terminal shows, once it has been painted.
  bool Painted = false;
  ScreenCells Shown{};
  // The terminal's present state as far as it is known; -1 unknown.
  int Attr = -1;
  int At = -1;  // the cell number the terminal cursor stands on
  int CursorShown = -1;
  int Style = -1;
  // The grid's cursor cell at the last paint.
  int GridCursor = 0;
  // The rows of the grid that the terminal has room for, from row 1: all
  // 25, or 24 on a terminal of 24 rows, where row 25 is not painted.
  int Rows = ScreenRows;
};

TerminalPainter MakeTerminalPainter(TerminalCaps caps);

// Appends to out the bytes that bring the terminal from what it shows to
// the grid.
void PaintGrid(TerminalPainter& painter, const ScreenGrid& grid,
               std::string& out);

// Forgets what the terminal shows: the next paint draws everything again
// (after the terminal was cleared or resized behind the painter's back).
void ForgetPainted(TerminalPainter& painter);

// Appends the bytes that clear a terminal of columns x rows and show the
// text alone on it, centred on its middle row (the row and column kept
// within the grid's 80 x 25) and cut to its width, in the terminal's own
// colours with the cursor hidden. The painter forgets what was painted:
// the next PaintGrid paints everything.
void PaintLoneLine(TerminalPainter& painter, int columns, int rows, std::string_view text,
                   std::string& out);

// The grid's text alone, for the terminal's own screen, where it stays on
// view after the program has ended (vescfg's farewell): attributes off,
// the terminal cleared, each row's characters from its first to its last
// that is not blank (a space or NUL) as glyphs at their place, no colours;
// then the cursor put where the grid has it and shown or hidden as the
// grid says.
std::string GridTextBytes(const TerminalCaps& caps, const ScreenGrid& grid);

// The bytes that give the terminal back in its normal state: attributes
// off, the default cursor style, the cursor shown.
std::string TerminalResetBytes(const TerminalCaps& caps);
