#pragma once
// A keyboard that types a fixed sequence of keystrokes, for driving the
// screens of the utility without a terminal. When the sequence is used up
// the source throws RunError 100, as the terminal's source does when its
// input ends, so a screen that waits for more keys than were scripted ends
// instead of waiting for ever.

#include <cstdint>
#include <string_view>
#include <vector>

#include "utility/key_reader.h"

// A typed character (also Enter, Esc, Backspace and the other control
// characters, and characters 128 to 255 typed as such).
KeyStroke Typed(std::uint8_t ch);

// The extended key for which GetKey returns code (KeyUp, KeyF1, ...): the
// stroke with the scan code code - 128, or for codes 134 to 142 (F11, F12
// and their Shift, Ctrl and Alt forms) code - 6.
KeyStroke Extended(std::uint8_t code);

// Every character of the text typed in turn.
std::vector<KeyStroke> TypedText(std::string_view text);

// A source that gives the keystrokes in order.
KeyStrokeSource ScriptedKeys(std::vector<KeyStroke> keys);

// A keyboard whose source is ScriptedKeys(keys).
Keyboard ScriptedKeyboard(std::vector<KeyStroke> keys);
