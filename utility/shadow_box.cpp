#include "utility/shadow_box.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::uint8_t FullBlock = 219;
constexpr std::uint8_t UpperHalf = 223;
constexpr std::uint8_t LowerHalf = 220;
constexpr std::uint8_t LeftHalf = 221;
constexpr std::uint8_t RightHalf = 222;

std::string EdgeRow(std::uint8_t left, std::uint8_t fill, std::uint8_t right,
                    int width) {
  std::string row(1, static_cast<char>(left));
  row += RunOfChar(fill, width);
  row.push_back(static_cast<char>(right));
  return row;
}

}  // namespace

void DrawShadowBox(ScreenGrid& screen, int x1, int y1, int x2, int y2, int fg,
                   int bg) {
  const int inner = x2 - x1 - 1;
  ShadeArea(screen, std::min(x1 + 1, ScreenColumns), std::min(y1 + 1, ScreenRows - 1),
            std::min(x2 + 1, ScreenColumns), std::min(y2 + 1, ScreenRows - 1));
  WriteAtColours(screen, x1, y1, fg, bg, EdgeRow(FullBlock, UpperHalf, FullBlock, inner));
  WriteAtColours(screen, x1, y2, fg, bg, EdgeRow(FullBlock, LowerHalf, FullBlock, inner));
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    WriteAtColours(screen, x1, row, fg, bg, EdgeRow(LeftHalf, ' ', RightHalf, inner));
  }
}
