/*
 * Turns keystrokes into one-byte codes: GetKey reads strokes until one yields a code, asking
 * ExtendedKeyCode about each stroke without a character.
 */
#include "utility/key_reader.h"

#include "common/run_error.h"

std::optional<std::uint8_t> ExtendedKeyCode(std::uint8_t scan) {
  const bool plusHigh = scan == 15 || (scan >= 16 && scan <= 25) ||
                        (scan >= 30 && scan <= 38) || (scan >= 44 && scan <= 50) ||
                        (scan >= 59 && scan <= 68) || (scan >= 71 && scan <= 73) ||
                        scan == 75 || scan == 77 || (scan >= 79 && scan <= 127);
  if (plusHigh) return static_cast<std::uint8_t>(scan + 128);
  // Gives 134 to 146, so codes 143 to 146 have two origins: 15 + 128 and 137 + 6 are both 143.
  if (scan >= 128 && scan <= 140) return static_cast<std::uint8_t>(scan + 6);
  return std::nullopt;
}

std::uint8_t GetKey(Keyboard& keyboard) {
  // Calling an empty std::function would throw std::bad_function_call instead.
  if (!keyboard.Next) throw RunError(DosError::ReadPastEnd);
  for (;;) {
    const KeyStroke key = keyboard.Next();
    if (key.Char != 0) {
      keyboard.LastKeyExtended = false;
      return key.Char;
    }
    keyboard.LastKeyExtended = true;
    if (const std::optional<std::uint8_t> code = ExtendedKeyCode(key.Scan)) {
      return *code;
    }
  }
}
