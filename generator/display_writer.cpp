#include "generator/display_writer.h"

#include <algorithm>

#include "common/host/staged_file.h"
#include "common/text.h"

namespace {

constexpr int MaxRun = 255;

// Colours outside 0..15 never come from the settings; keep every code inside
// the PC's sixteen colours all the same.
int ClampColour(int colour) {
  return colour & 15;
}

// The ANSI colour of fg or bg (taken modulo 8): "3" or "4" and its digit.
void PutAnsiColour(PlacedText& text, char tens, int colour) {
  char* at = PlaceFor(text, 2);
  at[0] = tens;
  at[1] = static_cast<char>('0' + AnsiColourOf(colour));
}

void PutAvatarAttribute(PlacedText& text, std::uint8_t attribute) {
  char* at = PlaceFor(text, 3);
  at[0] = AvatarCommandByte;
  at[1] = AvatarSetAttribute;
  at[2] = static_cast<char>(attribute);
}

}  // namespace

DisplayWriter DisplayWriterFor(Emulation e) {
  DisplayWriter w;
  w.State.CurrentEmulation = e;
  return w;
}

void WriteForeground(DisplayWriter& w, int fg) {
  OutputState& state = w.State;
  fg = ClampColour(fg);
  if (fg != state.LastForeground) {
    if (state.CurrentEmulation == Emulation::Ansi) {
      // ESC "[", "0;" or "1;" when the brightness changes, "3" and the
      // colour's digit, "m": written at once.
      char* at = RoomAtEnd(w.Bytes, 7);
      std::size_t n = 0;
      at[n++] = EscapeByte;
      at[n++] = '[';
      if (state.BrightOn != (fg >= 8)) {
        at[n++] = fg >= 8 ? '1' : '0';
        at[n++] = ';';
      }
      at[n++] = '3';
      at[n++] = static_cast<char>('0' + AnsiColourOf(fg));
      at[n++] = 'm';
      TakeRoom(w.Bytes, n);
    } else if (state.CurrentEmulation == Emulation::Avatar) {
      // Before any background was sent the terminal's own is black.
      const int bg = state.LastBackground < 0 ? 0 : state.LastBackground;
      PutAvatarAttribute(w.Bytes, AttributeByte(fg, bg));
    }
  }
  state.LastForeground = static_cast<std::int16_t>(fg);
  state.BrightOn = fg >= 8;
}

void WriteColours(DisplayWriter& w, int fg, int bg) {
  OutputState& state = w.State;
  fg = ClampColour(fg);
  bg = ((bg % 8) + 8) % 8;
  if (state.CurrentEmulation == Emulation::Ansi) {
    if (fg != state.LastForeground || bg != state.LastBackground) {
      Put(w.Bytes, EscapeByte);
      // Bright colours come with bold; normal ones need nothing besides the
      // reset (SGR 2 would make them faint).
      Put(w.Bytes, fg >= 8 ? "[0;1;" : "[0;");
      PutAnsiColour(w.Bytes, '3', fg);
      Put(w.Bytes, ';');
      PutAnsiColour(w.Bytes, '4', bg);
      Put(w.Bytes, 'm');
    }
  } else if (state.CurrentEmulation == Emulation::Avatar) {
    PutAvatarAttribute(w.Bytes, AttributeByte(fg, bg));
  }
  state.BrightOn = fg >= 8;
  state.LastForeground = static_cast<std::int16_t>(fg);
  state.LastBackground = static_cast<std::int16_t>(bg);
}

void WriteClear(DisplayWriter& w) {
  if (w.State.CurrentEmulation == Emulation::Ansi) {
    Put(w.Bytes, EscapeByte);
    Put(w.Bytes, "[2J");
    return;
  }
  Put(w.Bytes, FormFeedByte);
  if (w.State.CurrentEmulation == Emulation::Avatar) {
    // The terminal now shows AvatarClearedAttribute, not the colour sent.
    w.State.LastForeground = -1;
    w.State.BrightOn = false;
  }
}

void WriteReset(DisplayWriter& w) {
  switch (w.State.CurrentEmulation) {
    case Emulation::Ansi:
      Put(w.Bytes, EscapeByte);
      Put(w.Bytes, "[0m");
      break;
    case Emulation::Avatar:
      PutAvatarAttribute(w.Bytes, 7);
      break;
    case Emulation::Ascii:
      break;
  }
}

void WriteWaitForEnter(DisplayWriter& w) {
  Put(w.Bytes, WaitForEnterByte);
}

void WriteLineEnd(DisplayWriter& w) {
  Put(w.Bytes, "\r\n");
}

void WriteRun(DisplayWriter& w, char ch, int count) {
  if (count <= 0) return;
  count = std::min(count, MaxRun);
  if (w.State.CurrentEmulation == Emulation::Avatar) {
    char* at = PlaceFor(w.Bytes, 3);
    at[0] = AvatarRepeatByte;
    at[1] = ch;
    at[2] = static_cast<char>(count);
    return;
  }
  PutRepeated(w.Bytes, ch, static_cast<std::size_t>(count));
}

void WriteLongCursorForward(DisplayWriter& w, int count) {
  Put(w.Bytes, EscapeByte);
  Put(w.Bytes, '[');
  Put(w.Bytes, DecimalOf(count).View());
  Put(w.Bytes, 'C');
}

void WriteCentred(DisplayWriter& w, std::string_view text, int width) {
  WriteRight(w, text, (static_cast<int>(text.size()) + width) / 2);
}

void FlushInto(DisplayWriter& w, StagedFile& file, SourcePlace where) {
  StageBytes(file, WrittenBytes(w), where);
  ClearPlaced(w.Bytes);
}

std::string TakeBytes(DisplayWriter& w) {
  std::string bytes(WrittenBytes(w));
  ClearPlaced(w.Bytes);
  return bytes;
}
