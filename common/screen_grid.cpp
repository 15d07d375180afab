/*
 * Draws text, colours and shadows into an in-memory grid and copies runs of cells in and out of
 * it. Positions are turned into a cell number by CellIndex, and single-cell writes end in PutCell,
 * which drops numbers outside the grid. That lets the writers run past an edge without checks of
 * their own. The functions keep no state besides the ScreenGrid that the caller passes in.
 */
#include "common/screen_grid.h"

#include <algorithm>

namespace {

constexpr std::size_t MaxTextLength = 80;

bool OnScreen(int cell) { return cell >= 0 && cell < ScreenCellCount; }

// The one bounds check that the writers rely on. Cell numbers may be negative or too large here,
// and such writes vanish silently.
void PutCell(ScreenGrid& screen, int cell, ScreenCell value) {
  if (OnScreen(cell)) screen.Cells[static_cast<std::size_t>(cell)] = value;
}

// The result is a view into the caller's characters, not a copy, so it is valid only as long as
// they are.
std::string_view CutToScreenWidth(std::string_view text) {
  return text.substr(0, std::min(text.size(), MaxTextLength));
}

}  // namespace

void VideoSetup(ScreenGrid& screen) { screen = ScreenGrid{}; }

int CellIndex(int column, int row) {
  return (row - 1) * ScreenColumns + (column - 1);
}

std::uint8_t AttributeOf(int fg, int bg) {
  // For example, 14 on 4 gives 14 + 64 = 78, which is 4E hex. The unsigned arithmetic lets
  // out-of-range colours wrap before the mask keeps the low byte.
  return static_cast<std::uint8_t>(
      (static_cast<unsigned>(fg) + 16u * static_cast<unsigned>(bg)) & 0xFFu);
}

void WriteAt(ScreenGrid& screen, int column, int row, std::uint8_t attribute,
             std::string_view text) {
  const int first = CellIndex(column, row);
  const std::string_view cut = CutToScreenWidth(text);
  // From column 75 of row 3 the first cell is 2 * 80 + 74 = 234, so the seventh character lands in
  // cell 240, which is column 1 of row 4.
  for (std::size_t i = 0; i < cut.size(); ++i) {
    PutCell(screen, first + static_cast<int>(i),
            {static_cast<std::uint8_t>(cut[i]), attribute});
  }
}

void WriteAtColours(ScreenGrid& screen, int column, int row, int fg, int bg,
                    std::string_view text) {
  WriteAt(screen, column, row, AttributeOf(fg, bg), text);
}

std::uint8_t CharClassColour(std::uint8_t character) {
  // The order of the tests matters: '5' (53) first becomes 9 by the wide range and then 11, and
  // 'A' (65) goes from 9 to 7.
  std::uint8_t colour = 15;
  if (character >= 33 && character <= 96) colour = 9;
  if (character >= 123 && character <= 126) colour = 9;
  if (character >= '0' && character <= '9') colour = 11;
  if (character >= 'A' && character <= 'Z') colour = 7;
  if (character >= 127) colour = 9;
  return colour;
}

void WriteHighlightedAt(ScreenGrid& screen, int column, int row,
                        std::string_view text) {
  const int first = CellIndex(column, row);
  const std::string_view cut = CutToScreenWidth(text);
  for (std::size_t i = 0; i < cut.size(); ++i) {
    const auto character = static_cast<std::uint8_t>(cut[i]);
    PutCell(screen, first + static_cast<int>(i),
            {character, CharClassColour(character)});
  }
}

int CentredColumn(int left, int right, int length) {
  const int spare = right - left - length + 1;
  // A text wider than the span would wrap round in byte arithmetic and land
  // far to the right; it starts at the left edge instead.
  if (spare < 0) return left;
  // Between 12 and 69 a length of 26 leaves 32 spare, so the text starts at 12 + 16 = 28. An odd
  // spare column falls to the right.
  return left + spare / 2;
}

void WriteCentredAt(ScreenGrid& screen, int left, int right, int row,
                    std::string_view text) {
  // The cut comes before the measuring, so the centring uses the length that will really appear.
  const std::string_view cut = CutToScreenWidth(text);
  WriteHighlightedAt(screen,
                     CentredColumn(left, right, static_cast<int>(cut.size())),
                     row, cut);
}

bool IsBlankCell(ScreenCell cell) { return cell.Char == ' ' || cell.Char == 0; }

ScreenCell ReadCell(const ScreenGrid& screen, int column, int row) {
  const int cell = CellIndex(column, row);
  if (!OnScreen(cell)) return ScreenCell{};
  return screen.Cells[static_cast<std::size_t>(cell)];
}

std::uint8_t DimColour(std::uint8_t attribute) {
  const auto low = static_cast<std::uint8_t>(attribute & 0x0F);
  // 8 is left alone because taking 8 off would make it black on black and hide the character.
  // Dimming a dimmed value again changes nothing.
  return low > 8 ? static_cast<std::uint8_t>(low - 8) : low;
}

void ShadeCell(ScreenGrid& screen, int column, int row) {
  const ScreenCell cell = ReadCell(screen, column, row);
  PutCell(screen, CellIndex(column, row), {cell.Char, DimColour(cell.Attr)});
}

void ShadeArea(ScreenGrid& screen, int x1, int y1, int x2, int y2) {
  constexpr int LastShadedRow = ScreenRows - 1;
  // The far corner is pulled in to the screen; a rectangle that starts
  // beyond it shades nothing (and never the last column or row instead).
  x1 = std::max(x1, 1);
  // With x2 at 90 and no limit, columns 81 to 90 would be cells 1 to 10 of the next row.
  x2 = std::min(x2, ScreenColumns);
  y1 = std::max(y1, 1);
  y2 = std::min(y2, LastShadedRow);
  for (int row = y1; row <= y2; ++row) {
    for (int column = x1; column <= x2; ++column) {
      ShadeCell(screen, column, row);
    }
  }
}

std::string RunOfChar(std::uint8_t character, int count) {
  if (count <= 0) return {};
  if (count > static_cast<int>(MaxTextLength)) count = 1;
  return std::string(static_cast<std::size_t>(count),
                     static_cast<char>(character));
}

void CopyFromScreen(const ScreenGrid& screen, int firstCell,
                    std::span<ScreenCell> buffer, int count) {
  const int n = std::min(count, static_cast<int>(buffer.size()));
  for (int i = 0; i < n; ++i) {
    const int cell = firstCell + i;
    if (cell >= ScreenCellCount) break;
    // Skipped cells still use up their place in the buffer. With firstCell -2, entries 0 and 1
    // keep their old content and entry 2 receives cell 0.
    if (cell < 0) continue;
    buffer[static_cast<std::size_t>(i)] =
        screen.Cells[static_cast<std::size_t>(cell)];
  }
}

void CopyToScreen(ScreenGrid& screen, std::span<const ScreenCell> buffer,
                  int firstCell, int count) {
  const int n = std::min(count, static_cast<int>(buffer.size()));
  for (int i = 0; i < n; ++i) {
    const int cell = firstCell + i;
    // Later cells would be off the screen too, so the loop can end; cells before the first are
    // left to PutCell to drop.
    if (cell >= ScreenCellCount) break;
    PutCell(screen, cell, buffer[static_cast<std::size_t>(i)]);
  }
}

void SetCursorVisible(ScreenGrid& screen, bool on) {
  if (!on) {
    screen.Cursor = HiddenCursor;
  } else {
    screen.Cursor = screen.Colour ? NormalCursorColour : NormalCursorMono;
  }
}

bool CursorVisible(const ScreenGrid& screen) {
  return (screen.Cursor.Start & 0x20) == 0;
}

void PlaceCursor(ScreenGrid& screen, int column, int row) {
  screen.CursorColumn = std::clamp(column, 1, ScreenColumns);
  screen.CursorRow = std::clamp(row, 1, ScreenRows);
}
