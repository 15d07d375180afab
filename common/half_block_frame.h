#pragma once
// The half-block frame of the programs' boxes on the screen grid: the
// generator's banner and help screen (generator/banner.h) and the
// utility's windows (utility/shadow_box.h) draw it alike, each around its
// own filling or shadow.

#include <cstdint>

#include "common/screen_grid.h"

// The code page 437 block characters the frames and the logos are drawn
// with.
constexpr std::uint8_t FullBlock = 219;
constexpr std::uint8_t LowerHalfBlock = 220;
constexpr std::uint8_t LeftHalfBlock = 221;
constexpr std::uint8_t RightHalfBlock = 222;
constexpr std::uint8_t UpperHalfBlock = 223;

// The frame from column x1, row y1 to column x2, row y2 (all inclusive),
// with w = x2 - x1 - 1: the top row a full block, w upper half blocks, a
// full block; the bottom row the same with lower half blocks; each row
// between a left half block, w spaces and a right half block; all in fg
// on bg, written with WriteAtColours (so a row past column 80 carries on
// in the next one). A w below 0 counts as 0.
void DrawHalfBlockFrame(ScreenGrid& screen, int x1, int y1, int x2, int y2, int fg, int bg);
