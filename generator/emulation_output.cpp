/*
 * Builds the colour, clear, gap and line codes of a bulletin for ANSI, AVATAR or plain ASCII. The
 * Put functions append to a text under construction, and most of the functions that return a
 * string wrap one of them through PlaceAtEnd. The caller's OutputState remembers the colours last
 * sent, which lets unchanged ones be left out. Codes must therefore be sent in the order they were
 * made, since each takes the earlier ones as already in force on the terminal.
 */
#include "generator/emulation_output.h"

#include <algorithm>
#include <array>

#include "common/text.h"
#include "common/version.h"

namespace {

// PC colour 0..7 to the ANSI colour number.
constexpr std::array<std::int16_t, 8> AnsiColourMap = {0, 4, 2, 6, 1, 5, 3, 7};

// The AVATAR repeat code carries its count in one byte, so 255 is the most it can hold; runs of
// plain characters are cut to the same length.
constexpr int MaxRun = 255;

// Colours outside 0..15 never come from the settings; keep every code inside
// the PC's sixteen colours all the same.
int ClampColour(int colour) { return colour & 15; }

// The ANSI colour of fg or bg (taken modulo 8): "3" or "4" and its digit.
void PutAnsiColour(PlacedText& text, char tens, int colour) {
  char* at = PlaceFor(text, 2);
  at[0] = tens;
  at[1] = static_cast<char>('0' + AnsiColourMap[static_cast<std::size_t>(colour % 8)]);
}

void PutAvatarAttribute(PlacedText& text, std::uint8_t attribute) {
  char* at = PlaceFor(text, 3);
  at[0] = AvatarAttributePrefix1;
  at[1] = AvatarAttributePrefix2;
  at[2] = static_cast<char>(attribute);
}

// String form of the attribute code, for ResetAttributesCode, which returns its result instead of
// appending it.
std::string AvatarAttribute(std::uint8_t attribute) {
  std::string code;
  PlaceAtEnd(code, [attribute](PlacedText& placed) { PutAvatarAttribute(placed, attribute); });
  return code;
}

}  // namespace

// Forgets the colours but keeps the emulation. As -1 matches no colour, the next colour call in
// ANSI or AVATAR sends its code.
void ResetOutputState(OutputState& state) {
  state.LastForeground = -1;
  state.LastBackground = -1;
  state.BrightOn = false;
}

// Foreground in the low four bits, background above them: 14 on 1 gives 14 + 16 = 30. The colour
// functions here pass at most 15 and 7, which makes 127.
std::uint8_t AttributeByte(int fg, int bg) {
  return static_cast<std::uint8_t>((fg + 16 * bg) & 0xFF);
}

// Sends a code only when the foreground differs from the last one, and in ANSI names the
// brightness only when that changes too.
void PutForeground(PlacedText& text, OutputState& state, int fg) {
  fg = ClampColour(fg);
  if (fg != state.LastForeground) {
    if (state.CurrentEmulation == Emulation::Ansi) {
      // ESC "[", "0;" or "1;" when the brightness changes, "3" and the
      // colour's digit, "m": written at once.
      char* at = RoomAtEnd(text, 7);
      // Counts the bytes really used, five or seven depending on the brightness part; TakeRoom
      // then adds just those to the text.
      std::size_t n = 0;
      at[n++] = EscapeByte;
      at[n++] = '[';
      if (state.BrightOn != (fg >= 8)) {
        at[n++] = fg >= 8 ? '1' : '0';
        at[n++] = ';';
      }
      at[n++] = '3';
      at[n++] = static_cast<char>('0' + AnsiColourMap[static_cast<std::size_t>(fg % 8)]);
      at[n++] = 'm';
      TakeRoom(text, n);
    } else if (state.CurrentEmulation == Emulation::Avatar) {
      // Before any background was sent the terminal's own is black.
      const int bg = state.LastBackground < 0 ? 0 : state.LastBackground;
      // AVATAR has no foreground-only code here, so the remembered background goes out again in
      // the same byte.
      PutAvatarAttribute(text, AttributeByte(fg, bg));
    }
  }
  // Recorded in ASCII as well, where nothing was sent.
  state.LastForeground = static_cast<std::int16_t>(fg);
  state.BrightOn = fg >= 8;
}

// The ANSI form starts from a reset, which drops both colours, so both are sent even if only one
// changed. For 14 on 1 that is ESC "[0;1;33;44m".
void PutColours(PlacedText& text, OutputState& state, int fg, int bg) {
  fg = ClampColour(fg);
  // In C++ the remainder of a negative number is negative or zero, so 8 is added before the second
  // modulo: -1 gives 7, and 9 gives 1.
  bg = ((bg % 8) + 8) % 8;
  if (state.CurrentEmulation == Emulation::Ansi) {
    if (fg != state.LastForeground || bg != state.LastBackground) {
      Put(text, EscapeByte);
      // Bright colours come with bold; normal ones need nothing besides the
      // reset (SGR 2 would make them faint).
      Put(text, fg >= 8 ? "[0;1;" : "[0;");
      PutAnsiColour(text, '3', fg);
      Put(text, ';');
      PutAnsiColour(text, '4', bg);
      Put(text, 'm');
    }
  } else if (state.CurrentEmulation == Emulation::Avatar) {
    PutAvatarAttribute(text, AttributeByte(fg, bg));
  }
  state.BrightOn = fg >= 8;
  state.LastForeground = static_cast<std::int16_t>(fg);
  state.LastBackground = static_cast<std::int16_t>(bg);
}

// Writes the count with all its digits, so 120 gives ESC "[120C". The count is neither checked nor
// capped here.
void PutLongCursorForward(PlacedText& text, int count) {
  Put(text, EscapeByte);
  Put(text, '[');
  Put(text, DecimalOf(count).View());
  Put(text, 'C');
}

// A count of 300 is cut to 255 before the emulation is looked at, so the run has the same width on
// each terminal.
void PutCharRun(PlacedText& text, const OutputState& state, char ch, int count) {
  if (count <= 0) {
    return;
  }
  count = std::min(count, MaxRun);
  if (state.CurrentEmulation == Emulation::Avatar) {
    char* at = PlaceFor(text, 3);
    at[0] = AvatarRepeatPrefix;
    at[1] = ch;
    at[2] = static_cast<char>(count);
    return;
  }
  PutRepeated(text, ch, static_cast<std::size_t>(count));
}

// Returns the code and records the colour at once, so the result has to be sent. It is empty when
// the colour is unchanged or the emulation is ASCII.
std::string SetForeground(OutputState& state, int fg) {
  std::string code;
  PlaceAtEnd(code, [&state, fg](PlacedText& placed) { PutForeground(placed, state, fg); });
  return code;
}

std::string SetColours(OutputState& state, int fg, int bg) {
  std::string code;
  PlaceAtEnd(code, [&state, fg, bg](PlacedText& placed) { PutColours(placed, state, fg, bg); });
  return code;
}

std::string ClearScreenCode(OutputState& state) {
  if (state.CurrentEmulation == Emulation::Ansi) {
    return std::string{EscapeByte} + "[2J";
  }
  if (state.CurrentEmulation == Emulation::Avatar) {
    // The AVATAR form feed resets the attribute to 3 on the terminal: the
    // foreground sent before is no longer in force.
    state.LastForeground = -1;
    // LastBackground is left alone, so the next foreground is sent together with it.
    state.BrightOn = false;
  }
  return std::string{FormFeedByte};
}

// The state is only read: after the reset it still names the colours sent before.
std::string ResetAttributesCode(const OutputState& state) {
  switch (state.CurrentEmulation) {
    case Emulation::Ansi:
      return std::string{EscapeByte} + "[0m";
    case Emulation::Avatar:
      return AvatarAttribute(7);
    case Emulation::Ascii:
      break;
  }
  return {};
}

std::string Gap(const OutputState& state, int count) {
  std::string gap;
  PlaceAtEnd(gap, [&state, count](PlacedText& placed) { PutGap(placed, state, count); });
  return gap;
}

std::string LeftField(const OutputState& state, std::string_view text, int width) {
  std::string field;
  PlaceAtEnd(field, [&](PlacedText& placed) { PutLeftField(placed, state, text, width); });
  return field;
}

std::string RightField(const OutputState& state, std::string_view text, int width) {
  std::string field;
  PlaceAtEnd(field, [&](PlacedText& placed) { PutRightField(placed, state, text, width); });
  return field;
}

// The field width passed on is the column where the centred text ends: 10 characters in 80 end at
// column 45, after 35 empty ones.
std::string Centred(const OutputState& state, std::string_view text, int width) {
  return RightField(state, text, (static_cast<int>(text.size()) + width) / 2);
}

std::string CharRun(const OutputState& state, char ch, int count) {
  std::string run;
  PlaceAtEnd(run, [&state, ch, count](PlacedText& placed) { PutCharRun(placed, state, ch, count); });
  return run;
}

// The line is four characters longer than the title and starts two columns further left. A title
// of 10 in 80 columns starts after 35, its underline after 33, and the underline is 14 long.
std::string TitleUnderline(const OutputState& state, std::string_view title, int width) {
  const int length = static_cast<int>(title.size());
  std::string line = Gap(state, (width - length) / 2 - 2);
  line += SingleLineChar;
  line += DoubleLineChar;
  line += CharRun(state, DoubleLineChar, length);
  line += DoubleLineChar;
  line += SingleLineChar;
  return line;
}

// The pieces must be built in this order, because each SetForeground compares with the colour the
// one before it recorded.
std::string BulletinFooter(OutputState& state, const Settings& settings) {
  std::string footer = SetForeground(state, 15);
  footer += SingleLineChar;
  footer += SingleLineChar;
  footer += ' ';
  footer += SetForeground(state, 14);
  footer += "Generated by Vespera ";
  footer += VersionText(ProgramVersionMajor, ProgramVersionMinor);
  footer += SetForeground(state, 15);
  // Both endings fill 50 columns after the version: 1 + 38 + 1 + 7 + 1 + 2 with the prompt, 1 + 49
  // without it.
  if (settings.EnterPrompt) {
    footer += ' ';
    footer += CharRun(state, SingleLineChar, 38);
    footer += ' ';
    footer += SetForeground(state, 13);
    footer += "[ENTER]";
    footer += SetForeground(state, 15);
    footer += ' ';
    footer += SingleLineChar;
    footer += SingleLineChar;
    // The reset goes before the wait code, so the normal colours are back while the caller is
    // being waited for.
    footer += ResetAttributesCode(state);
    footer += WaitForEnterByte;
  } else {
    footer += ' ';
    footer += CharRun(state, SingleLineChar, 49);
    footer += ResetAttributesCode(state);
  }
  return footer;
}

// An emulation switched off in the settings gives an empty name; one that is on gives its entry in
// names.
std::string BulletinFileName(const Settings& settings, const BulletinNames& names,
                             Emulation e) {
  bool on = false;
  switch (e) {
    case Emulation::Ascii:
      on = settings.ASCII;
      break;
    case Emulation::Ansi:
      on = settings.ANSi;
      break;
    case Emulation::Avatar:
      on = settings.AVATAR;
      break;
  }
  return on ? NameOf(names, e) : std::string{};
}
