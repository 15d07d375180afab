/*
 * Writes text into a rectangle of the screen grid and keeps the screen's one cursor moving within
 * it. WriteToWindow puts a cell, then steps right or hands over to WindowLineEnd, which steps down
 * or calls ScrollWindowUp. Each cell change goes through PutCell, and the window itself is altered
 * only by SetTextWindow and SetTextColours.
 */
#include "generator/console_window.h"

#include <algorithm>

namespace {

// A window whose edges were set by hand may reach off the screen; nothing
// is written there.
void PutCell(ScreenGrid& screen, int column, int row, ScreenCell cell) {
  // Columns and rows count from 1, and the check comes before CellIndex so that no index is formed
  // for a place off the grid.
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
  screen.Cells[static_cast<std::size_t>(CellIndex(column, row))] = cell;
}

// The cursor inside the window, wherever other drawing left it.
void KeepCursorInside(ScreenGrid& screen, const ConsoleWindow& window) {
  // std::clamp needs Left <= Right and Top <= Bottom; SetTextWindow never stores edges that break
  // this.
  screen.CursorColumn = std::clamp(screen.CursorColumn, window.Left, window.Right);
  screen.CursorRow = std::clamp(screen.CursorRow, window.Top, window.Bottom);
}

// The screen's cursor never leaves the screen, even in a window whose edges
// were set by hand beyond it.
void KeepCursorOnScreen(ScreenGrid& screen) {
  PlaceCursor(screen, screen.CursorColumn, screen.CursorRow);
}

}  // namespace

ConsoleWindow WholeScreenWindow() { return ConsoleWindow{}; }

void SetTextWindow(ScreenGrid& screen, ConsoleWindow& window, int left, int top, int right,
                   int bottom) {
  // Limited first, checked after: columns 81 to 90 become 81 to 80 and are refused, so a window
  // wholly off the screen never gets in.
  left = std::max(left, 1);
  top = std::max(top, 1);
  right = std::min(right, ScreenColumns);
  bottom = std::min(bottom, ScreenRows);
  if (right < left || bottom < top) return;
  window.Left = left;
  window.Top = top;
  window.Right = right;
  window.Bottom = bottom;
  PlaceCursor(screen, left, top);
}

void SetTextColours(ConsoleWindow& window, int fg, int bg) { window.Attr = AttributeOf(fg, bg); }

void MoveConsoleCursor(ScreenGrid& screen, const ConsoleWindow& window, int column, int row) {
  const int x = window.Left + column - 1;
  const int y = window.Top + row - 1;
  if (column < 1 || row < 1 || x > window.Right || y > window.Bottom) return;
  PlaceCursor(screen, x, y);
}

void WriteToWindow(ScreenGrid& screen, const ConsoleWindow& window, std::string_view text) {
  KeepCursorInside(screen, window);
  for (char ch : text) {
    PutCell(screen, screen.CursorColumn, screen.CursorRow,
            {static_cast<std::uint8_t>(ch), window.Attr});
    if (screen.CursorColumn < window.Right) {
      ++screen.CursorColumn;
    } else {
      WindowLineEnd(screen, window);
    }
  }
  KeepCursorOnScreen(screen);
}

void WindowLineEnd(ScreenGrid& screen, const ConsoleWindow& window) {
  KeepCursorInside(screen, window);
  screen.CursorColumn = window.Left;
  if (screen.CursorRow < window.Bottom) {
    ++screen.CursorRow;
  } else {
    ScrollWindowUp(screen, window);
  }
  KeepCursorOnScreen(screen);
}

void ScrollWindowUp(ScreenGrid& screen, const ConsoleWindow& window) {
  // Rows are copied from the top down, so each is read before it is overwritten; from the bottom
  // up the last line would spread over the window. A window of one line skips this and is only
  // blanked.
  for (int row = window.Top; row < window.Bottom; ++row) {
    for (int column = window.Left; column <= window.Right; ++column) {
      PutCell(screen, column, row, ReadCell(screen, column, row + 1));
    }
  }
  for (int column = window.Left; column <= window.Right; ++column) {
    PutCell(screen, column, window.Bottom, {' ', window.Attr});
  }
}

void ClearWindow(ScreenGrid& screen, const ConsoleWindow& window) {
  for (int row = window.Top; row <= window.Bottom; ++row) {
    for (int column = window.Left; column <= window.Right; ++column) {
      PutCell(screen, column, row, {' ', window.Attr});
    }
  }
  PlaceCursor(screen, window.Left, window.Top);
}
