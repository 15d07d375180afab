#pragma once
// The codes of the display files a BBS shows its callers: the three
// emulations a display file is written in, every control byte those files
// use, the attribute an AVATAR clear leaves, and the one table between the
// PC's colour numbers and ANSI's. The generator writes with them, the
// viewer reads with them, and the terminal and web-page painters turn PC
// colours into ANSI ones by the same table.

#include <array>
#include <cstddef>
#include <cstdint>

// The three flavours of every bulletin, in the order their files are made.
enum class Emulation : std::uint8_t { Ascii = 0, Ansi = 1, Avatar = 2 };
constexpr std::size_t EmulationCount = 3;
constexpr std::array<Emulation, EmulationCount> AllEmulations = {Emulation::Ascii, Emulation::Ansi,
                                                                 Emulation::Avatar};

// Control bytes of every flavour.
// Ctrl-A: the BBS waits for the caller to press Enter.
constexpr char WaitForEnterByte = 1;
// Clears the screen in ASCII and AVATAR (ANSI clears with ESC "[2J").
constexpr char FormFeedByte = 12;
// Ctrl-Z: the end of a DOS text file; nothing after it is shown.
constexpr char EndOfFileByte = 26;
// Starts every ANSI sequence.
constexpr char EscapeByte = 27;

// AVATAR: ^V and a command code (below) with its parameter bytes, or ^Y, a
// character and a count: the character that many times.
constexpr char AvatarCommandByte = 22;
constexpr char AvatarRepeatByte = 25;
// The command codes after ^V and the parameter bytes each takes.
constexpr char AvatarSetAttribute = 1;      // the attribute
constexpr char AvatarBlinkOn = 2;           // none
constexpr char AvatarCursorUp = 3;          // none
constexpr char AvatarCursorDown = 4;        // none
constexpr char AvatarCursorLeft = 5;        // none
constexpr char AvatarCursorRight = 6;       // none
constexpr char AvatarClearToEndOfLine = 7;  // none
constexpr char AvatarCursorPosition = 8;    // row, column
constexpr char AvatarScrollUp = 10;         // 5
constexpr char AvatarScrollDown = 11;       // 5
constexpr char AvatarClearArea = 12;        // 3
constexpr char AvatarInitialiseArea = 13;   // 4
constexpr char AvatarRepeatPattern = 25;    // length, that many bytes, count

// The attribute an AVATAR terminal takes on a form feed: cyan on black.
// Whatever colour was sent before the clear is no longer in force.
constexpr std::uint8_t AvatarClearedAttribute = 3;

// The PC text attribute of a foreground and background: fg + 16 * bg,
// taken modulo 256.
constexpr std::uint8_t AttributeByte(int fg, int bg) {
  return static_cast<std::uint8_t>((fg + 16 * bg) & 0xFF);
}

// PC colour 0 to 7 to the ANSI colour number, and back: the table is its
// own inverse (the two orders swap red and blue). A colour of 8 or more
// gives the number of its dark form.
constexpr std::array<std::uint8_t, 8> PcAnsiColours = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int AnsiColourOf(int pcColour) {
  return PcAnsiColours[static_cast<std::size_t>(pcColour & 7)];
}
constexpr int PcColourOfAnsi(int ansiColour) {
  return PcAnsiColours[static_cast<std::size_t>(ansiColour & 7)];
}
