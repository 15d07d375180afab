#pragma once
// The bytes of a display file that every flavour treats alike: the line
// controls, the BBS's own wait for Enter (Ctrl-A) and end of file (Ctrl-Z),
// and every other byte drawn as its code page 437 glyph.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/display_codes.h"
#include "viewer/draw_stop.h"
#include "viewer/virtual_page.h"

enum class ByteOutcome {
  Drawn,         // drawn, moved the cursor, or ignored
  WaitForEnter,  // Ctrl-A
  EndOfFile,     // Ctrl-Z
};

// NUL and bell are ignored, backspace, tab, line feed and carriage return
// move the cursor, Ctrl-A and Ctrl-Z are reported; any other byte is drawn
// in attr. Form feed is not among them: each flavour clears in its own way.
ByteOutcome DrawTextByte(VirtualPage& page, std::uint8_t byte, std::uint8_t attr);

// DrawTextByte for a byte that every flavour draws alike, and where the
// drawing stops after it: at a Ctrl-A (WaitForEnter), or at a Ctrl-Z
// (EndOfFile, with position moved to the end of the bytes, so nothing after
// it is ever drawn); nothing while it goes on.
std::optional<DrawStop> DrawTextByteOrStop(VirtualPage& page, std::uint8_t byte, std::uint8_t attr,
                                           std::string_view bytes, std::size_t& position);

// Whether the drawing stops for the finished rows to be taken
// (DrawStop::RowsFinished).
bool FinishedRowsToTake(const VirtualPage& page);
