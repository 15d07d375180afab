#pragma once
// The display writer: one for each bulletin being written. It holds the
// bulletin's emulation (plain ASCII, ANSI or AVATAR), the colours last sent
// to the caller's terminal and the bytes written so far (code page 437).
// Every operation is a statement that appends to those bytes, so a
// bulletin holds its pieces in the order of the statements that write
// them; an unchanged colour costs nothing. In ASCII the colour and reset
// operations write nothing: the ASCII file holds only visible characters
// and the form feed of the clear.
//
// A long bulletin is handed to its staged file in pieces as it grows
// (FlushInto), so that memory stays bounded whatever its sources hold.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/display_codes.h"
#include "common/placed_text.h"
#include "common/source_place.h"

class StagedFile;

// The colours in force on the caller's terminal, as far as the bytes sent
// so far tell.
struct OutputState {
  Emulation CurrentEmulation = Emulation::Ascii;
  std::int16_t LastForeground = -1;  // 0..15, -1: none sent yet
  std::int16_t LastBackground = -1;  // 0..7, -1: none sent yet
  bool BrightOn = false;             // LastForeground was 8 or more
};

struct DisplayWriter {
  OutputState State;
  PlacedText Bytes;  // written and not yet flushed
};

// A writer for a new bulletin in emulation e: no colour sent, no bytes.
DisplayWriter DisplayWriterFor(Emulation e);

// Code page 437 line characters.
constexpr char SingleLineChar = static_cast<char>(196);
constexpr char DoubleLineChar = static_cast<char>(205);

// A foreground change to fg (0..15): nothing when fg was the last
// foreground sent, and always nothing in ASCII. ANSI switches brightness
// with "1;" and back with "0;" (which also resets the background on the
// terminal; it is not sent again).
void WriteForeground(DisplayWriter& w, int fg);

// Foreground fg (0..15) and background bg (taken modulo 8). ANSI sends
// them only when either changed, from a full reset, bold for a bright
// foreground; AVATAR always sends them.
void WriteColours(DisplayWriter& w, int fg, int bg);

// Clears the screen: ANSI ESC "[2J"; ASCII and AVATAR a form feed. On an
// AVATAR terminal the form feed also sets the attribute
// (AvatarClearedAttribute): the foreground sent before is no longer in
// force, so the next WriteForeground always sends (the background is
// kept).
void WriteClear(DisplayWriter& w);

// ANSI ESC "[0m"; AVATAR the attribute 7; ASCII nothing. The colours kept
// as sent are not changed.
void WriteReset(DisplayWriter& w);

// Ctrl-A, the code on which the BBS waits for the caller to press Enter.
void WriteWaitForEnter(DisplayWriter& w);

// CR LF.
void WriteLineEnd(DisplayWriter& w);

inline void WriteText(DisplayWriter& w, std::string_view text) {
  Put(w.Bytes, text);
}
inline void WriteChar(DisplayWriter& w, char ch) {
  Put(w.Bytes, ch);
}

// count (up to 255) copies of ch: in AVATAR the repeat code 25, ch, count;
// otherwise the characters themselves. Nothing for a count of 0 or less.
void WriteRun(DisplayWriter& w, char ch, int count);

// The ANSI cursor-forward code of a gap of 100 columns or more.
void WriteLongCursorForward(DisplayWriter& w, int count);

// Bytes a gap of fewer than 100 columns takes at most.
constexpr std::size_t ShortGapMost = 99;

// ShortGapMost blanks.
inline constexpr std::array<char, ShortGapMost> ShortGapBlanks = [] {
  std::array<char, ShortGapMost> blanks{};
  blanks.fill(' ');
  return blanks;
}();

// A gap of 1 to 99 columns put at `at` in emulation e: spaces, or in ANSI
// from 6 columns on the cursor-forward code ESC "[" count "C"; the place
// after it. There must be room for ShortGapMost bytes at `at`: a gap of up
// to 32 blanks is put as 32 of them at once.
inline char* PlaceShortGap(char* at, int count, Emulation e) {
  if (e == Emulation::Ansi && count > 5) {
    *at++ = EscapeByte;
    *at++ = '[';
    if (count >= 10) *at++ = static_cast<char>('0' + count / 10);
    *at++ = static_cast<char>('0' + count % 10);
    *at++ = 'C';
    return at;
  }
  const auto n = static_cast<std::size_t>(count);
  if (n <= 32) {
    std::memcpy(at, ShortGapBlanks.data(), 32);
  } else {
    std::memcpy(at, ShortGapBlanks.data(), n);
  }
  return at + count;
}

// count empty columns: spaces (at most 255), or in ANSI from 6 columns on
// the cursor-forward code ESC "[" count "C". Nothing for a count of 0 or
// less. (Every row writes many; it is written here in full.)
inline void WriteGap(DisplayWriter& w, int count) {
  if (count <= 0) return;
  if (count < 100) {
    char* at = RoomAtEnd(w.Bytes, ShortGapMost);
    TakeRoom(w.Bytes, static_cast<std::size_t>(
                          PlaceShortGap(at, count, w.State.CurrentEmulation) - at));
    return;
  }
  if (w.State.CurrentEmulation == Emulation::Ansi) {
    WriteLongCursorForward(w, count);
    return;
  }
  PutRepeated(w.Bytes, ' ', static_cast<std::size_t>(count < 255 ? count : 255));
}

// text, then a gap up to width columns (a longer text is not cut).
inline void WriteLeft(DisplayWriter& w, std::string_view text, int width) {
  WriteText(w, text);
  WriteGap(w, width - static_cast<int>(text.size()));
}

// A gap up to width columns, then text (a longer text is not cut).
inline void WriteRight(DisplayWriter& w, std::string_view text, int width) {
  WriteGap(w, width - static_cast<int>(text.size()));
  WriteText(w, text);
}

// text centred in width columns: after a gap of ((length + width) div 2) -
// length columns.
void WriteCentred(DisplayWriter& w, std::string_view text, int width);

// The bytes written since the writer began or was last flushed.
inline std::string_view WrittenBytes(const DisplayWriter& w) {
  return PlacedView(w.Bytes);
}

// Hands the bytes written so far to the end of the staged file and empties
// the writer's bytes; the colours in force are kept.
void FlushInto(DisplayWriter& w, StagedFile& file, SourcePlace where = SourcePlace::Current());

// The bytes written so far, taken out of the writer.
std::string TakeBytes(DisplayWriter& w);
