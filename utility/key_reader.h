#pragma once
// The key reader of the configuration utility: GetKey folds the PC
// keyboard's keystrokes into one 8-bit code each. Ordinary characters come
// back as themselves (Enter 13, Esc 27, Backspace 8, letters, digits,
// characters 128 to 255). An extended key (Char 0) comes back as its scan
// code + 128 for the scan codes 15, 16-25, 30-38, 44-50, 59-68, 71-73, 75,
// 77 and 79-127, as scan code + 6 for 128-140; any other extended key is
// dropped and the next key is read.
//
// LastKeyExtended says whether the code just returned came from an
// extended key; only the line editor looks at it, so in menus a typed
// character with the code of an arrow acts as that arrow.
//
// The keystrokes come from the keyboard's source: the terminal in the
// program (utility/terminal_keys.h), a scripted sequence in tests
// (tests/support/scripted_keys.h).

#include <cstdint>
#include <functional>
#include <optional>

#include "utility/key_decoder.h"

// The next keystroke, waiting for it as long as it takes. A source whose
// input has ended throws RunError 100 (a read failure).
using KeyStrokeSource = std::function<KeyStroke()>;

struct Keyboard {
  KeyStrokeSource Next;
  bool LastKeyExtended = false;
};

// Codes of the keys the toolkit and the editors use.
constexpr std::uint8_t KeyBackspace = 8;
constexpr std::uint8_t KeyTab = 9;
constexpr std::uint8_t KeyEnter = 13;
constexpr std::uint8_t KeyEsc = 27;
constexpr std::uint8_t KeyShiftTab = 143;
constexpr std::uint8_t KeyF1 = 187;  // F1 to F10 are 187 to 196
constexpr std::uint8_t KeyF10 = 196;
constexpr std::uint8_t KeyHome = 199;
constexpr std::uint8_t KeyUp = 200;
constexpr std::uint8_t KeyPgUp = 201;
constexpr std::uint8_t KeyLeft = 203;
constexpr std::uint8_t KeyRight = 205;
constexpr std::uint8_t KeyEnd = 207;
constexpr std::uint8_t KeyDown = 208;
constexpr std::uint8_t KeyPgDn = 209;
constexpr std::uint8_t KeyIns = 210;
constexpr std::uint8_t KeyDel = 211;

// Scan codes of the PC keyboard's extended keys.
constexpr std::uint8_t ScanShiftTab = 15;
constexpr std::uint8_t ScanF1 = 59;  // F1 to F10 are 59 to 68
constexpr std::uint8_t ScanHome = 71;
constexpr std::uint8_t ScanUp = 72;
constexpr std::uint8_t ScanPgUp = 73;
constexpr std::uint8_t ScanLeft = 75;
constexpr std::uint8_t ScanCentre = 76;  // keypad 5
constexpr std::uint8_t ScanRight = 77;
constexpr std::uint8_t ScanEnd = 79;
constexpr std::uint8_t ScanDown = 80;
constexpr std::uint8_t ScanPgDn = 81;
constexpr std::uint8_t ScanIns = 82;
constexpr std::uint8_t ScanDel = 83;
constexpr std::uint8_t ScanF11 = 133;
constexpr std::uint8_t ScanF12 = 134;

// The code GetKey gives the extended key of this scan code; nothing for a
// scan code that is dropped.
std::optional<std::uint8_t> ExtendedKeyCode(std::uint8_t scan);

// The next key code from the keyboard; sets LastKeyExtended. Throws
// RunError 100 when the input has ended (or the keyboard has no source).
std::uint8_t GetKey(Keyboard& keyboard);
