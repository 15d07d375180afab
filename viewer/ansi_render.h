#pragma once
// ANSI display files: the ANSI-BBS subset of escape sequences that the
// generator writes and BBS art commonly uses, over code page 437 text.
//
// Colours (ESC [ ... m): 0 all off (light grey on black), 1 bright, 5 blink
// (the bright background here), 7 reverse, 22 bright off, 25 blink off, 27
// reverse off, 30 to 37 foreground, 39 default foreground, 40 to 47
// background, 49 default background; other numbers change nothing, and the
// colours beyond the sixteen (38 and 48 with 5;n or 2;r;g;b) are passed
// over with their numbers.
// Cursor: A up, B down, C forward, D back (a count of 0 or none moves 1;
// the moves stop at the screen's edges), H and f to row;column of the
// 25-row screen (a larger row is row 25), s and u save and restore, as do
// ESC 7 and ESC 8. Erasing: J in the screen and K in the line (0 to the
// end, 1 to the start, 2 all; 2J clears the page and homes the cursor).
// Form feed clears the page.
//
// Every other sequence is skipped whole and never drawn: a sequence with
// private or intermediate bytes, an unknown final byte, an escape followed
// by a character other than "[". A sequence broken off by a byte that
// cannot belong to it is dropped, and that byte is taken as it comes.
// Numbers larger than the screen are kept within it.
//
// The bytes may come in pieces: a sequence that one piece ends in the
// middle of goes on with the next (the state holds it, never more than its
// first numbers); one that the last piece leaves open is dropped.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "viewer/draw_stop.h"
#include "viewer/virtual_page.h"

// The colours in force; PC colours 0 to 7.
struct AnsiColours {
  std::uint8_t Foreground = 7;
  std::uint8_t Background = 0;
  bool Bright = false;
  bool Blink = false;
  bool Reverse = false;
};

// Where the reading of the bytes stands between two of them.
enum class AnsiStage : std::uint8_t {
  Text,          // not in a sequence
  Escape,        // after an ESC
  EscapeTail,    // after an ESC and bytes 20 to 2F hex
  Sequence,      // after ESC "["
  ClearPending,  // a page clear (ESC [ 2 J) read, to be made at the next drawing
};

// One control sequence as far as it is read.
struct AnsiSequence {
  std::vector<int> Numbers;
  int Number = 0;
  bool InNumber = false;
  bool Any = false;           // a parameter byte was read
  bool Private = false;       // a parameter byte other than digits and ";"
  bool Intermediate = false;  // bytes 20 to 2F hex before the final byte
};

struct AnsiState : AnsiColours {
  AnsiStage Stage = AnsiStage::Text;
  AnsiSequence Sequence;
};

// The PC attribute of the colours in force: bright adds 8 to the
// foreground, blink 8 to the background, reverse exchanges the two colours
// first.
std::uint8_t AnsiAttribute(const AnsiColours& state);

// Applies the numbers of one colour sequence (none: as 0).
void ApplySgr(AnsiColours& state, const int* numbers, std::size_t count);

// Draws the bytes from position on, up to and including the next Ctrl-A,
// or to the end, or up to a clear of a page with rows not yet shown, or
// until the page's finished rows are to be taken (see DrawStop); position
// is left after the last byte used.
DrawStop DrawAnsi(VirtualPage& page, AnsiState& state, std::string_view bytes,
                  std::size_t& position);
