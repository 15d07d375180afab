#pragma once
// Keystrokes from the terminal: bytes read one at a time, decoded by
// DecodeKey (utility/key_decoder.h). After a byte that starts a sequence
// the reader waits at most EscapeDelayMs for each further byte; when none
// comes, what has arrived is decoded as all there is (a lone Esc is Esc).
// Sequences that give no key are swallowed and the next key is read.
//
// In the program, in this order:
//   RawKeyboard raw(STDIN_FILENO);
//   TerminalScreen terminal(STDOUT_FILENO, caps, ScreenMode::Alternate);
//   ui.Keys.Next = TerminalKeyboardSource(STDIN_FILENO, terminal, ui.Screen);

#include <cstdint>
#include <functional>

#include "common/host/keys.h"
#include "common/host/terminal.h"
#include "common/screen_grid.h"
#include "utility/key_reader.h"

// The key that paints the whole screen again: Ctrl+L.
constexpr std::uint8_t RepaintKey = 12;

// Reads one byte, waiting at most timeoutMs (negative: as long as it takes).
using KeyByteReader = std::function<KeyByte(int timeoutMs)>;

// The keystrokes that the bytes of read make. When the input ends the
// source throws RunError 100.
KeyStrokeSource TerminalKeySource(KeyByteReader read);

// The keystrokes typed on the terminal on fd. Before every wait for a new
// key the screen is shown on the terminal, so that whatever was drawn is
// on view while the user decides; during a sequence nothing is painted.
// When the program is stopped and continued, or the terminal resized,
// during such a wait, the screen is shown again (all of it, see
// TerminalScreen::Show) and the wait goes on. Ctrl+L (RepaintKey) at the
// start of a key paints it all again at any time and is no key itself.
// While the terminal is smaller than 80 x 24 it shows only the line that
// says so, and every byte typed is dropped (Ctrl+C still ends the
// program, as a signal); grown back, it shows the screen where it was.
// The screen and the terminal holder must outlive the source.
KeyStrokeSource TerminalKeyboardSource(int fd, TerminalScreen& terminal,
                                       const ScreenGrid& screen);
