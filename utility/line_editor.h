#pragma once
// The one-line field editor of the utility. It edits a text in place on
// the screen, inside a field of fixed width shown with a fill character,
// takes only the characters its EditMode (utility/edit_mode.h) accepts,
// and ends with Enter (keep) or Esc (discard).
//
// Keys: Right (up to the end of the text and the last position), Left,
// Home, End, Ins (insert / overwrite), Del (the character under the
// cursor), Backspace (the character before it). Typing inserts at the
// cursor (refused when the field is full) or, in overwrite mode, replaces
// the character under it (at the last position again and again). The
// first key, if it is a character the mode accepts, first empties the
// field, so typing straight away replaces the old value; its test is made
// against the emptied field (position 1). Any other first key keeps the
// old value.
//
// The cursor is shown while the field is edited: scan lines 4 to 7 (8 to
// 13 on a monochrome adapter) in insert mode, 0 to 7 (0 to 13) in
// overwrite mode; at the end its former shape comes back and it is hidden.

#include <cstdint>

#include "common/text.h"
#include "utility/edit_mode.h"
#include "utility/text_ui.h"

// The character that fills the rest of a field: light shade.
constexpr std::uint8_t FieldFillChar = 176;

constexpr CursorShape InsertCursorColour{4, 7};
constexpr CursorShape InsertCursorMono{8, 13};
constexpr CursorShape OverwriteCursorColour{0, 7};
constexpr CursorShape OverwriteCursorMono{0, 13};

// Edits text in a field of maxLen (1 to 80) columns at column x, row y, in
// fg on bg. A field that would run past column 80 is moved left to end at
// column 80. The text is edited as its first maxLen characters; it is
// changed only when the edit ends with Enter, and the result says so (true
// after Enter, false after Esc).
//
// At the end the field is drawn once more with the final text: in modes 1
// to 4 the text followed by fill characters; in modes 5 to 9 fill
// characters with the text right-aligned at the end of the field. A text
// longer than the field (kept whole after Esc) shows its first maxLen
// characters.
bool EditLine(TextUi& ui, int x, int y, int maxLen, int fg, int bg,
              EditMode mode, CountedString& text);
