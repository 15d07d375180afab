/*
 * Builds each row of a box as one string, two end characters around a run of fill, and writes the
 * top, the bottom, then the rows between.
 */
#include "common/half_block_frame.h"

#include <string>

namespace {

std::string FrameRow(std::uint8_t end, std::uint8_t fill, std::uint8_t otherEnd, int inner) {
  std::string row(1, static_cast<char>(end));
  row += RunOfChar(fill, inner);
  row.push_back(static_cast<char>(otherEnd));
  return row;
}

}  // namespace

void DrawHalfBlockFrame(ScreenGrid& screen, int x1, int y1, int x2, int y2, int fg, int bg) {
  // Columns strictly between the ends: 10 and 20 give 9, equal columns give -1.
  const int inner = x2 - x1 - 1;
  WriteAtColours(screen, x1, y1, fg, bg, FrameRow(FullBlock, UpperHalfBlock, FullBlock, inner));
  WriteAtColours(screen, x1, y2, fg, bg, FrameRow(FullBlock, LowerHalfBlock, FullBlock, inner));
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    WriteAtColours(screen, x1, row, fg, bg, FrameRow(LeftHalfBlock, ' ', RightHalfBlock, inner));
  }
}
