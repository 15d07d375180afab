#pragma once
// The generator's start banner on the 80 x 25 grid: two framed boxes over a
// shaded background, the lower one the message window in which the
// progress lines scroll. The frames, the background, the logo and the
// version are drawn straight into the grid; only the progress lines go
// through the console window. The boxes, the logos and the framed version
// serve the help screen (generator/help_screen.h) too.
#include <array>
#include <cstdint>
#include <string>

#include "common/screen_grid.h"
#include "generator/console.h"
#include "generator/console_window.h"

// For each row from y1 to y2: the character repeated from column x1 to
// column x2 (at most 80) in fg on bg. Nothing when y2 < y1 or x2 < x1.
void FillArea(ScreenGrid& screen, int x1, int y1, int x2, int y2, int fg, int bg,
              std::uint8_t character);

// The rectangle filled with spaces, then framed in the same colours with
// DrawHalfBlockFrame (common/half_block_frame.h): the top row a full block
// (219), upper half blocks (223), a full block; the bottom row the same
// with lower half blocks (220); the rows between a left half block (221)
// and a right half block (222) at their ends. The right edge is at most
// column 80. A rectangle less than two columns wide or two rows high has
// no room for a frame and is only filled.
void HalfBlockBox(ScreenGrid& screen, int x1, int y1, int x2, int y2, int fg, int bg);

// Rows, columns and colours of the banner.
constexpr int MessageWindowLeft = 6;
constexpr int MessageWindowTop = 11;
constexpr int MessageWindowRight = 75;
constexpr int MessageWindowBottom = 19;
constexpr int BannerVersionColumn = 69;
constexpr int BannerVersionRow = 20;

// The program's name in block letters, three rows of at most 50 columns
// of code page 437 bytes: full blocks (219) and lower half blocks (220) on
// the banner, full blocks and upper half blocks (223) on the help screen.
using Logo = std::array<std::string, 3>;
Logo BannerLogo();
Logo HelpLogo();

// " v0.29 ": the version as it stands on the frames.
std::string FramedVersionText();

// The banner: the screen cleared in light grey on black, the cursor
// hidden, the shaded background, the logo box and the message box with
// their shadows, the logo and the version; then the console's window is
// the message window (columns 6 to 75, rows 11 to 19) with the cursor at
// its top left.
void ShowBanner(ScreenGrid& screen, ConsoleWindow& window);

// The banner on the console's screen, shown on its terminal; from then on
// the console's lines land in the message window. Nothing in plain mode,
// where there is no screen to draw on.
void ShowBanner(Console& console);
