#pragma once
// Turns the bytes a terminal sends for its keys into the keystrokes of the
// PC keyboard: an ordinary character, or a zero character with the scan
// code of an extended key (arrows, Home, End, PgUp, PgDn, Ins, Del, F1 to
// F12 and their Shift, Ctrl and Alt forms, Shift+Tab, Alt with a letter or
// a digit). Pure: the bytes come in, the keystroke and the number of bytes
// it took go out; waiting for the bytes is done by the key reader
// (utility/terminal_keys.h).
//
// Understood forms:
//   - The xterm and VT forms of each key: CSI ("Esc [") and SS3 ("Esc O")
//     sequences for the cursor keys, Home and End, F1 to F4; "Esc [ n ~"
//     for Home (1, 7), Ins (2), Del (3), End (4, 8), PgUp (5), PgDn (6) and
//     F1 to F12 (11-15, 17-21, 23, 24); the Linux console's "Esc [ [ A" to
//     "Esc [ [ E" for F1 to F5; "Esc [ Z" for Shift+Tab; a ";m" modifier
//     parameter (Shift, Alt, Ctrl) gives the key's Shift, Alt or Ctrl scan
//     code where the PC keyboard has one.
//   - Esc followed within the waiting time by another key is that key with
//     Alt held (what terminals send for Alt); Alt with a letter, a digit,
//     "-" or "=" is the PC's Alt key, with any other key it is nothing.
//     Esc followed by a second Esc is a lone Esc, and the second one starts
//     the next key.
//   - A lone Esc: Esc with no further byte within the waiting time.
//   - The Backspace key's DEL (127) is Backspace (8); a NUL byte (Ctrl+@)
//     is the PC's extended key 3.
//   - Bytes above 127: a UTF-8 character that code page 437 has is its code
//     page 437 byte. A character that code page 437 lacks, or whose byte
//     is below 32 (the PC's graphic symbols, which would otherwise act as
//     Enter, Esc or Backspace), is nothing; so is a malformed byte.
//   - Any other complete control sequence is nothing (swallowed whole).

#include <cstddef>
#include <cstdint>
#include <string_view>

// One keystroke of the PC keyboard: Char, or for an extended key Char 0
// and the key's Scan code.
struct KeyStroke {
  std::uint8_t Char = 0;
  std::uint8_t Scan = 0;
  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// How long the key reader waits for the next byte of a sequence (and so
// how long a lone Esc waits before it counts as Esc), in milliseconds.
constexpr int EscapeDelayMs = 25;

enum class DecodeStatus {
  Key,        // Used bytes are the keystroke Key
  Swallowed,  // Used bytes are a sequence that gives no key
  NeedMore    // the bytes so far begin a longer sequence; wait for more
};

struct DecodedKey {
  DecodeStatus Status = DecodeStatus::NeedMore;
  std::size_t Used = 0;
  KeyStroke Key;
};

// Decodes the first key at the start of bytes. With final false more bytes
// may still come, so an unfinished sequence gives NeedMore; with final true
// (the waiting time passed without a byte, or the input ended) the bytes
// are all there is: a lone Esc is Esc, "Esc O" is Alt+O and an unfinished
// sequence is swallowed. Empty bytes give NeedMore (Used 0) either way.
DecodedKey DecodeKey(std::string_view bytes, bool final);
