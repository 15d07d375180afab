/*
 * Turns the difference between a TerminalPainter's record and a ScreenGrid into terminal bytes.
 * PaintGrid walks the cells, and for each one to be sent PaintCell moves, sets the colours and
 * appends the glyph; the cursor comes last. The helpers update the record while they append, so it
 * is true only once the bytes have reached the terminal, whole and in order. Where that is not so,
 * ForgetPainted must come before the next paint. GridTextBytes and TerminalResetBytes use no
 * record and change none.
 */
#include "common/host/terminal_paint.h"

#include <algorithm>
#include <utility>

#include "common/cp437.h"

namespace {

int ForegroundOf(int attribute) { return attribute & 0x0F; }
int BackgroundOf(int attribute) { return (attribute >> 4) & 0x0F; }

// Sends the colours of the attribute, as far as they differ from what the
// terminal has.
void SetAttribute(TerminalPainter& painter, int attribute, std::string& out) {
  if (painter.Attr == attribute) return;
  const TerminalCaps& caps = painter.Caps;
  const int fg = ForegroundOf(attribute);
  const int bg = BackgroundOf(attribute);
  const auto& newFg = caps.Foreground[static_cast<std::size_t>(fg)];
  const auto& newBg = caps.Background[static_cast<std::size_t>(bg)];
  // The zeros that stand in for unknown old colours are never relied on: each test that uses them
  // looks at known first.
  const bool known = painter.Attr >= 0;
  const int oldFg = known ? ForegroundOf(painter.Attr) : 0;
  const int oldBg = known ? BackgroundOf(painter.Attr) : 0;

  // The sequences are compared, not the colour numbers. On an eight-colour terminal colours 1 and
  // 9 have the same sequence, so going from 0x01 to 0x09 sends Bold alone.
  bool sendFg = !known || newFg != caps.Foreground[static_cast<std::size_t>(oldFg)];
  bool sendBg = !known || newBg != caps.Background[static_cast<std::size_t>(oldBg)];
  if (caps.BrightByBold) {
    const bool bold = fg >= 8;
    const bool wasBold = known && oldFg >= 8;
    if (!known || (wasBold && !bold)) {
      // Bold only goes off together with everything else.
      out += caps.Reset;
      if (bold) out += caps.Bold;
      // Reset has taken the colours off too, so both are sent even when unchanged: from 0x1F to
      // 0x17 the background 1 must be set again.
      sendFg = sendBg = true;
    } else if (bold && !wasBold) {
      out += caps.Bold;
    }
  }
  if (sendFg) out += newFg;
  if (sendBg) out += newBg;
  painter.Attr = attribute;
}

// The move to a cell; nothing for a cell off the screen.
void AppendCursorTo(const TerminalCaps& caps, int cell, std::string& out) {
  if (cell >= 0 && static_cast<std::size_t>(cell) < caps.CursorTo.size()) {
    out += caps.CursorTo[static_cast<std::size_t>(cell)];
  }
}

void MoveTo(TerminalPainter& painter, int cell, std::string& out) {
  // In a run of neighbouring cells each glyph leaves the cursor on the next cell, so only the
  // first cell of the run costs a move.
  if (painter.At == cell) return;
  AppendCursorTo(painter.Caps, cell, out);
  painter.At = cell;
}

void PaintCell(TerminalPainter& painter, int cell, ScreenCell value,
               std::string& out) {
  MoveTo(painter, cell, out);
  SetAttribute(painter, value.Attr, out);
  AppendCp437Glyph(out, value.Char);
  painter.Shown[static_cast<std::size_t>(cell)] = value;
  // After the last column the terminal either waits to wrap or has wrapped;
  // the next cell is reached by moving there.
  painter.At = (cell % ScreenColumns == ScreenColumns - 1) ? -1 : cell + 1;
}

const std::string& StyleBytes(const TerminalCaps& caps, CursorStyle style) {
  switch (style) {
    case CursorStyle::Bar:
      return caps.CursorBar;
    case CursorStyle::Block:
      return caps.CursorBlock;
    case CursorStyle::Default:
      break;
  }
  return caps.CursorDefault;
}

void PaintCursor(TerminalPainter& painter, const ScreenGrid& grid,
                 std::string& out) {
  const int column = std::clamp(grid.CursorColumn, 1, ScreenColumns);
  // A cursor on row 25 is put on row 24 when Rows is 24. Rows must be at least 1, since std::clamp
  // needs its lower bound not above the upper.
  const int row = std::clamp(grid.CursorRow, 1, painter.Rows);
  const int cell = CellIndex(column, row);
  painter.GridCursor = cell;
  if (!CursorVisible(grid)) {
    // An unknown state (-1) differs from both 0 and 1, so the first paint after ForgetPainted
    // always states the visibility.
    if (painter.CursorShown != 0) out += painter.Caps.HideCursor;
    painter.CursorShown = 0;
    return;
  }
  MoveTo(painter, cell, out);
  const auto style = static_cast<int>(CursorStyleOf(grid.Cursor, grid.Colour));
  if (painter.Style != style) {
    out += StyleBytes(painter.Caps, static_cast<CursorStyle>(style));
    painter.Style = style;
  }
  if (painter.CursorShown != 1) out += painter.Caps.ShowCursor;
  painter.CursorShown = 1;
}

}  // namespace

CursorStyle CursorStyleOf(CursorShape shape, bool colour) {
  const int lastLine = colour ? 7 : 13;
  // This test comes first because a start of 0 would also pass the next one and give a bar. With
  // colour, starts 1 to 5 give a bar and 6 or more the default; without it, 1 to 11 and 12 or
  // more.
  if (shape.Start == 0) return CursorStyle::Block;
  // The normal cursor covers the last two scan lines; a taller one is the
  // insert-mode cursor.
  if (shape.Start < lastLine - 1) return CursorStyle::Bar;
  return CursorStyle::Default;
}

TerminalPainter MakeTerminalPainter(TerminalCaps caps) {
  TerminalPainter painter;
  painter.Caps = std::move(caps);
  return painter;
}

void PaintGrid(TerminalPainter& painter, const ScreenGrid& grid,
               std::string& out) {
  const bool full = !painter.Painted;
  if (full) {
    out += painter.Caps.HideCursor;
    painter.CursorShown = 0;
    // Reset goes before Clear, as many terminals fill a cleared screen with the background colour
    // in force.
    out += painter.Caps.Reset;
    painter.Attr = -1;
    out += painter.Caps.Clear;
    painter.At = -1;
  }
  // With 24 rows this is 1920 cells, and 1919 where the last cell scrolls. Cells beyond the limit
  // are neither compared nor recorded in Shown.
  const int cells = ScreenColumns * painter.Rows;
  const int lastCell = painter.Caps.LastCellScrolls ? cells - 1 : cells;
  for (int cell = 0; cell < lastCell; ++cell) {
    const ScreenCell value = grid.Cells[static_cast<std::size_t>(cell)];
    if (!full && value == painter.Shown[static_cast<std::size_t>(cell)]) {
      continue;
    }
    PaintCell(painter, cell, value, out);
  }
  painter.Painted = true;
  PaintCursor(painter, grid, out);
}

// Shown keeps its old cells; with Painted false the next PaintGrid does not compare against them.
// Rows is kept as well.
void ForgetPainted(TerminalPainter& painter) {
  painter.Painted = false;
  painter.Attr = -1;
  painter.At = -1;
  painter.CursorShown = -1;
  painter.Style = -1;
}

void PaintLoneLine(TerminalPainter& painter, int columns, int rows, std::string_view text,
                   std::string& out) {
  const int width = std::clamp(columns, 1, ScreenColumns);
  const std::string_view shown = text.substr(0, static_cast<std::size_t>(width));
  // For 34 characters on 60 columns: (60 - 34) / 2 + 1 = 14. A terminal wider than 80 is treated
  // as 80, so the line then stands left of its true middle.
  const int column = (width - static_cast<int>(shown.size())) / 2 + 1;
  const int row = std::clamp((rows + 1) / 2, 1, ScreenRows);
  out += painter.Caps.HideCursor;
  out += painter.Caps.Reset;
  out += painter.Caps.Clear;
  out += painter.Caps.CursorTo[static_cast<std::size_t>(CellIndex(column, row))];
  out += shown;
  ForgetPainted(painter);
  // Set after ForgetPainted, which would make it unknown again, though the cursor has just been
  // hidden.
  painter.CursorShown = 0;
}

std::string GridTextBytes(const TerminalCaps& caps, const ScreenGrid& grid) {
  std::string out = caps.Reset + caps.Clear;
  for (int row = 1; row <= ScreenRows; ++row) {
    // These start values mean that no character was found; the first one that is not blank
    // replaces both. Blanks between first and last are printed with the rest.
    int first = ScreenColumns + 1;
    int last = 0;
    for (int column = 1; column <= ScreenColumns; ++column) {
      if (IsBlankCell(ReadCell(grid, column, row))) continue;
      first = std::min(first, column);
      last = column;
    }
    if (last == 0) continue;
    AppendCursorTo(caps, CellIndex(first, row), out);
    for (int column = first; column <= last; ++column) {
      AppendCp437Glyph(out, ReadCell(grid, column, row).Char);
    }
  }
  AppendCursorTo(caps, CellIndex(grid.CursorColumn, grid.CursorRow), out);
  out += CursorVisible(grid) ? caps.ShowCursor : caps.HideCursor;
  return out;
}

std::string TerminalResetBytes(const TerminalCaps& caps) {
  return caps.Reset + caps.CursorDefault + caps.ShowCursor;
}
