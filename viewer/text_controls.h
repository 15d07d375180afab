#pragma once
// The bytes of a display file that every flavour treats alike: the line
// controls, the BBS's own wait for Enter (Ctrl-A) and end of file (Ctrl-Z),
// and every other byte drawn as its code page 437 glyph.

#include <cstdint>

#include "viewer/virtual_page.h"

// Ctrl-A: the BBS waits for the caller to press Enter.
constexpr std::uint8_t WaitForEnterCode = 1;
// Ctrl-Z: the end of a DOS text file; nothing after it is shown.
constexpr std::uint8_t EndOfFileCode = 26;
constexpr std::uint8_t FormFeedCode = 12;
constexpr std::uint8_t EscapeCode = 27;

enum class ByteOutcome {
  Drawn,         // drawn, moved the cursor, or ignored
  WaitForEnter,  // Ctrl-A
  EndOfFile,     // Ctrl-Z
};

// NUL and bell are ignored, backspace, tab, line feed and carriage return
// move the cursor, Ctrl-A and Ctrl-Z are reported; any other byte is drawn
// in attr. Form feed is not among them: each flavour clears in its own way.
ByteOutcome DrawTextByte(VirtualPage& page, std::uint8_t byte, std::uint8_t attr);
