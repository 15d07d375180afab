/*
 * Dims the box's area moved by one column and row, then draws the frame.
 */
#include "utility/shadow_box.h"

#include <algorithm>

#include "common/half_block_frame.h"

void DrawShadowBox(ScreenGrid& screen, int x1, int y1, int x2, int y2, int fg,
                   int bg) {
  ShadeArea(screen, std::min(x1 + 1, ScreenColumns), std::min(y1 + 1, ScreenRows - 1),
            std::min(x2 + 1, ScreenColumns), std::min(y2 + 1, ScreenRows - 1));
  // Comes last, since shading afterwards would dim the box too.
  DrawHalfBlockFrame(screen, x1, y1, x2, y2, fg, bg);
}
