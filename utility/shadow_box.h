#pragma once
// The framed box of the utility's windows: a thin half-block border in one
// colour around an interior of another, with a shadow one column to the
// right and one row below.

#include "common/screen_grid.h"

// Box from column x1, row y1 to column x2, row y2 (all inclusive), framed
// with DrawHalfBlockFrame (common/half_block_frame.h): the top row full
// block, upper half blocks, full block; the bottom row full block, lower
// half blocks, full block; the rows between a left half block, spaces and
// a right half block; all in fg on bg. First the shadow:
// ShadeArea over columns x1+1 to x2+1 and rows y1+1 to y2+1, each limited
// to column 80 and row 24, so a shadow never falls on row 25 or beyond
// column 80; the box itself then covers the part under it.
void DrawShadowBox(ScreenGrid& screen, int x1, int y1, int x2, int y2, int fg,
                   int bg);
