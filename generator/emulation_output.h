#pragma once
// The bulletin output layer: turns "set these colours", "clear the screen",
// "leave n columns empty", "repeat this character" into the bytes of the
// emulation being written (plain ASCII, ANSI or AVATAR), and remembers the
// colours last sent so that an unchanged colour costs nothing.
//
// Every operation returns a piece of text (code page 437 bytes) that the
// caller appends to the line it is building. In ASCII the colour and reset
// operations give nothing; the ASCII file holds only visible characters and
// the form feed of the clear-screen code.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/placed_text.h"
#include "common/settings.h"

// The emulation state, one per program run; the bulletin writers reset it at
// the start of every file.
struct OutputState {
  Emulation CurrentEmulation = Emulation::Ascii;
  std::int16_t LastForeground = -1;  // 0..15, -1: none sent yet
  std::int16_t LastBackground = -1;  // 0..7, -1: none sent yet
  bool BrightOn = false;             // LastForeground was 8 or more
};

// Control bytes of the two colour emulations.
constexpr char EscapeByte = 27;
constexpr char FormFeedByte = 12;
constexpr char AvatarAttributePrefix1 = 22;
constexpr char AvatarAttributePrefix2 = 1;
constexpr char AvatarRepeatPrefix = 25;
// Ctrl-A: the display-file code on which the BBS waits for Enter.
constexpr char WaitForEnterByte = 1;
// Code page 437 line characters.
constexpr char SingleLineChar = static_cast<char>(196);
constexpr char DoubleLineChar = static_cast<char>(205);

// Forgets the colours sent (both -1, BrightOn false); the emulation is kept.
void ResetOutputState(OutputState& state);

// The PC text attribute of a foreground and background: fg + 16 * bg, taken
// modulo 256.
std::uint8_t AttributeByte(int fg, int bg);

// Code for a foreground change to fg (0..15); nothing when fg was the last
// foreground sent, and always nothing in ASCII.
std::string SetForeground(OutputState& state, int fg);

// Code for foreground fg (0..15) and background bg (taken modulo 8). ANSI
// sends it only when either colour changed; AVATAR always sends it.
std::string SetColours(OutputState& state, int fg, int bg);

// ANSI: ESC "[2J"; ASCII and AVATAR: a form feed. In AVATAR the form feed
// also sets the terminal's attribute, so the state forgets its foreground
// (the background is kept) and the next SetForeground always sends.
std::string ClearScreenCode(OutputState& state);

// ANSI: ESC "[0m"; AVATAR: 22, 1, 7; ASCII: nothing. The state is unchanged.
std::string ResetAttributesCode(const OutputState& state);

// count empty columns: spaces (at most 255), or in ANSI from 6 columns on the
// cursor-forward code ESC "[" count "C". Nothing for a count of 0 or less.
std::string Gap(const OutputState& state, int count);

// text, then a gap up to width columns (a longer text is not cut).
std::string LeftField(const OutputState& state, std::string_view text, int width);
// A gap up to width columns, then text (a longer text is not cut).
std::string RightField(const OutputState& state, std::string_view text, int width);
// text centred in width columns: after a gap of ((length + width) div 2) -
// length columns.
std::string Centred(const OutputState& state, std::string_view text, int width);

// count (up to 255) copies of ch: in AVATAR the repeat code 25, ch, count;
// otherwise the characters themselves. Nothing for a count of 0 or less.
std::string CharRun(const OutputState& state, char ch, int count);

// The same codes and fields put at the end of text, the line or bulletin
// being built, instead of returned: the rows of a bulletin are built in
// place, without a text of their own per piece.
void PutForeground(PlacedText& text, OutputState& state, int fg);
void PutColours(PlacedText& text, OutputState& state, int fg, int bg);
void PutCharRun(PlacedText& text, const OutputState& state, char ch, int count);

// The gap and the fields, which every row puts many of, are written here
// in full for the row writers to take in.
// The ANSI cursor-forward code of a gap of 100 columns or more.
void PutLongCursorForward(PlacedText& text, int count);

inline void PutGap(PlacedText& text, const OutputState& state, int count) {
  if (count <= 0) return;
  if (state.CurrentEmulation == Emulation::Ansi && count > 5) {
    // ESC "[" count "C"; a count below 100 (every gap of a row) written at once.
    if (count >= 100) {
      PutLongCursorForward(text, count);
      return;
    }
    char* at = RoomAtEnd(text, 5);
    std::size_t n = 0;
    at[n++] = EscapeByte;
    at[n++] = '[';
    if (count >= 10) at[n++] = static_cast<char>('0' + count / 10);
    at[n++] = static_cast<char>('0' + count % 10);
    at[n++] = 'C';
    TakeRoom(text, n);
    return;
  }
  // At most 255 spaces.
  PutRepeated(text, ' ', static_cast<std::size_t>(count < 255 ? count : 255));
}

inline void PutLeftField(PlacedText& text, const OutputState& state, std::string_view field,
                         int width) {
  Put(text, field);
  PutGap(text, state, width - static_cast<int>(field.size()));
}

inline void PutRightField(PlacedText& text, const OutputState& state, std::string_view field,
                          int width) {
  PutGap(text, state, width - static_cast<int>(field.size()));
  Put(text, field);
}

// A double line under a title centred in width columns, two columns wider on
// each side than the title and ended by a single line character at each end.
std::string TitleUnderline(const OutputState& state, std::string_view title, int width);

// The 79-column footer line of the callers and mail bulletins (without its
// line end): the program's name and version, a line, and with EnterPrompt an
// "[ENTER]" prompt and the wait-for-Enter code.
std::string BulletinFooter(OutputState& state, const Settings& settings);

// The file name to write for one bulletin in emulation e: the name of e in
// names when that emulation is switched on, else the empty text (nothing to
// write).
std::string BulletinFileName(const Settings& settings, const BulletinNames& names,
                             Emulation e);
