#pragma once
// The help row of the utility's screens, row 24: the open menu list shows
// its current item's help line there, and a message for the sysop (a value
// refused, a save done) stands there centred and highlighted until the next
// key. Row 25 is never drawn on, so that the utility fits a terminal of 24
// rows.

#include <string_view>

#include "common/screen_grid.h"

constexpr int HelpRow = 24;

// The text centred on the help row, every character in its highlighting
// colour (WriteHighlightedAt), the rest of the row blanks.
void ShowOnHelpRow(ScreenGrid& screen, std::string_view text);

// The help row blank: 80 spaces in 7 on 0.
void ClearHelpRow(ScreenGrid& screen);
