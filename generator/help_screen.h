#pragma once
// The help screen of the generator: the usage and the switches. On the
// screen it is drawn with its framed logo and version (the boxes and logos
// of generator/banner.h).
// In plain mode it is written as text lines on the progress stream, one
// line per screen row, in the columns the screen shows them (the frame and
// the logo are left out).
#include <string>
#include <vector>

#include "common/screen_grid.h"
#include "generator/console.h"
#include "generator/console_window.h"

// Where the version stands on the help screen's frame.
constexpr int HelpVersionColumn = 59;
constexpr int HelpVersionRow = 6;

// The help texts, one per screen row, starting at the screen's column 12;
// an empty text for an empty row.
std::vector<std::string> HelpLines();

// The help screen: the screen cleared in the console's colours, the logo
// box with the help logo and the version, the usage and the switches in
// their highlighted colours; the cursor visible at column 1, row 21.
void ShowHelp(ScreenGrid& screen, ConsoleWindow& window);

// Draws the help screen on the console's screen and shows it, or writes
// the help lines in plain mode.
void ShowHelp(Console& console);
