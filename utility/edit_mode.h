#pragma once
// The kinds of entry field of the line editor (utility/line_editor.h):
// which typed characters each accepts, whether it turns them into
// capitals, and how its text is shown once editing ends.
//
//   mode  accepts                                          capitals  shown
//   1     every printable character and 127-255            no        left
//   2     as 1                                             yes       left
//   3     as 1; Ins never leaves insert mode               yes       left
//   4     space, letters, 127-255                          no        left
//   5, 6  digits; "+" and "-" only at position 1           no        right
//   7     as 5, and "." while the text holds none          no        right
//   8     digits                                           no        right
//   9     letters, 127-255, digits, "." while the text     yes       right
//         holds none; no space
//
// Printable here is the space and codes 33 to 126. Control characters are
// never accepted. Modes outside 1 to 9 accept nothing and are shown left.

#include <cstdint>
#include <string_view>

using EditMode = std::uint8_t;

constexpr EditMode EditText = 1;            // network address
constexpr EditMode EditUpperText = 2;
constexpr EditMode EditUpperInsert = 3;
constexpr EditMode EditLetters = 4;
constexpr EditMode EditSignedNumber = 5;    // local baud mask
constexpr EditMode EditSignedNumberAlt = 6; // the same as 5
constexpr EditMode EditDecimalNumber = 7;
constexpr EditMode EditDigits = 8;
constexpr EditMode EditFileName = 9;        // bulletin file names

// Whether the mode takes the character ch (already in capitals where the
// mode makes them) typed at position pos (1-based) of the text so far.
bool EditModeAccepts(EditMode mode, std::uint8_t ch, int pos,
                     std::string_view text);

// Modes 2, 3 and 9: typed letters a to z become A to Z.
bool EditModeUpperCases(EditMode mode);

// Mode 3: Ins does not switch to overwrite mode.
bool EditModeInsertOnly(EditMode mode);

// Modes 5 to 9: the text is shown right-aligned in its field once editing
// ends.
bool EditModeRightAligned(EditMode mode);
