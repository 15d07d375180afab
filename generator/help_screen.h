#pragma once
// The help screen of the generator: the usage and the switches. On the
// screen it is drawn with its framed logo and version (generator/banner.h).
// In plain mode it is written as text lines on the progress stream, one
// line per screen row, in the columns the screen shows them (the frame and
// the logo are left out).
#include <string>
#include <vector>
#include "generator/console.h"

// The help texts, one per screen row, starting at the screen's column 12;
// an empty text for an empty row.
std::vector<std::string> HelpLines();

// Draws the help screen on the console's screen and shows it, or writes
// the help lines in plain mode.
void ShowHelp(Console& console);
