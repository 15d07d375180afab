#pragma once
// The Colours menu of the configuration utility: the four colours every
// bulletin shares and the field colours of the callers, mail and fax
// bulletins. Every colour is chosen in one picker of the fifteen usable
// colours (1 to 15; black is not offered).

#include <cstdint>

#include "common/settings.h"
#include "utility/text_ui.h"

// Runs an item of the Colours menu: first the settings schema's rows of
// that menu (Title, Title Underline, Header, Header Underline: the picker
// at column 30, row 3), then the Caller, Mail and Fax colour lists; other
// items do nothing. The result is the
// Colours menu's number, 3.
std::uint8_t DoColoursMenu(std::uint8_t item, TextUi& ui, Settings& settings);

// The colour picker: a box from column x, row y to column x + 19, row
// y + 16, colour c on row y + c with its swatch and its name, the screen
// under it kept in slot 10. The cursor starts on the colour's value (on
// colour 1 when the value is 0 or above 15); Up and Down move round the
// fifteen colours. Enter stores the colour under the cursor, Esc keeps the
// value the colour had.
void PickColour(TextUi& ui, ColourNumber& colour, int x, int y);

// Pick lists of a bulletin's colour fields at column 15, row 4: the
// settings schema's rows of the list, each item's label and help line (the
// control-file key of its setting) from its row. Enter opens the picker
// for that field (at column 34, row 4 for the callers, column 35, row 4
// for mail and fax) and then the list again on the same field; Esc ends
// the list.
void EditCallerColours(TextUi& ui, Settings& settings);
void EditMailColours(TextUi& ui, Settings& settings);
void EditFaxColours(TextUi& ui, Settings& settings);
