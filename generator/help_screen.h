#pragma once
// The help screen of the generator: the usage and the switches. In plain
// mode it is written as text lines on the progress stream, one line per
// screen row, in the columns the screen shows them (the frame and the logo
// are left out).
#include <string>
#include <vector>
#include "generator/console.h"

// The help texts, one per screen row, starting at the screen's column 12;
// an empty text for an empty row.
std::vector<std::string> HelpLines();

// Writes the help lines on the console.
void ShowHelp(Console& console);
