#pragma once
// AVATAR level 0 display files over code page 437 text:
//   ^V ^A attr    the attribute for what follows
//   ^V ^B         blink on (the bright background here)
//   ^V ^C ^D ^E ^F  cursor up, down, left, right (stopping at the screen's
//                 edges)
//   ^V ^G         blank the rest of the line in the attribute in force
//   ^V ^H row col cursor to row, column of the 25-row screen (a larger row
//                 is row 25)
//   ^Y ch count   ch count times (ch drawn as its glyph)
//   ^L            clear the page; the attribute becomes 3
// The level 0+ codes with parameters are skipped with their parameters;
// any other ^V code is skipped with its code byte. A code cut off by the
// end of the file is dropped.
//
// The bytes may come in pieces: a code that one piece ends in the middle of
// goes on with the next (the state holds its bytes, at most 259).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "viewer/draw_stop.h"
#include "viewer/virtual_page.h"

struct AvatarState {
  std::uint8_t Attr = 7;
  std::string Code;  // the bytes of a code begun and not yet complete
};

// Draws the bytes from position on, up to and including the next Ctrl-A,
// or to the end, or up to a clear of a page with rows not yet shown, or
// until the page's finished rows are to be taken (see DrawStop); position
// is left after the last byte used.
DrawStop DrawAvatar(VirtualPage& page, AvatarState& state, std::string_view bytes,
                    std::size_t& position);
