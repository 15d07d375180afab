#include "generator/emulation_output.h"

#include <algorithm>
#include <array>

#include "common/text.h"
#include "common/version.h"

namespace {

// PC colour 0..7 to the ANSI colour number.
constexpr std::array<std::int16_t, 8> AnsiColourMap = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int MaxRun = 255;

std::string AnsiForegroundNumber(int fg) {
  return LongToText(30 + AnsiColourMap[static_cast<std::size_t>(fg % 8)]);
}

std::string AnsiBackgroundNumber(int bg) {
  return LongToText(40 + AnsiColourMap[static_cast<std::size_t>(bg % 8)]);
}

std::string AvatarAttribute(std::uint8_t attribute) {
  std::string code;
  code += AvatarAttributePrefix1;
  code += AvatarAttributePrefix2;
  code += static_cast<char>(attribute);
  return code;
}

// Colours outside 0..15 never come from the settings; keep every code inside
// the PC's sixteen colours all the same.
int ClampColour(int colour) { return colour & 15; }

}  // namespace

void ResetOutputState(OutputState& state) {
  state.LastForeground = -1;
  state.LastBackground = -1;
  state.BrightOn = false;
}

std::uint8_t AttributeByte(int fg, int bg) {
  return static_cast<std::uint8_t>((fg + 16 * bg) & 0xFF);
}

std::string SetForeground(OutputState& state, int fg) {
  fg = ClampColour(fg);
  std::string code;
  if (fg != state.LastForeground) {
    if (state.CurrentEmulation == Emulation::Ansi) {
      code += EscapeByte;
      code += '[';
      if (state.BrightOn && fg < 8) {
        code += "0;";
      } else if (!state.BrightOn && fg >= 8) {
        code += "1;";
      }
      code += AnsiForegroundNumber(fg);
      code += 'm';
    } else if (state.CurrentEmulation == Emulation::Avatar) {
      // Before any background was sent the terminal's own is black.
      const int bg = state.LastBackground < 0 ? 0 : state.LastBackground;
      code = AvatarAttribute(AttributeByte(fg, bg));
    }
  }
  state.LastForeground = static_cast<std::int16_t>(fg);
  state.BrightOn = fg >= 8;
  return code;
}

std::string SetColours(OutputState& state, int fg, int bg) {
  fg = ClampColour(fg);
  bg = ((bg % 8) + 8) % 8;
  std::string code;
  if (state.CurrentEmulation == Emulation::Ansi) {
    if (fg != state.LastForeground || bg != state.LastBackground) {
      code += EscapeByte;
      // Bright colours come with bold; normal ones need nothing besides the
      // reset (SGR 2 would make them faint).
      code += fg >= 8 ? "[0;1;" : "[0;";
      code += AnsiForegroundNumber(fg);
      code += ';';
      code += AnsiBackgroundNumber(bg);
      code += 'm';
    }
  } else if (state.CurrentEmulation == Emulation::Avatar) {
    code = AvatarAttribute(AttributeByte(fg, bg));
  }
  state.BrightOn = fg >= 8;
  state.LastForeground = static_cast<std::int16_t>(fg);
  state.LastBackground = static_cast<std::int16_t>(bg);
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
    state.BrightOn = false;
  }
  return std::string{FormFeedByte};
}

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
  if (count <= 0) {
    return {};
  }
  if (state.CurrentEmulation == Emulation::Ansi && count > 5) {
    return std::string{EscapeByte} + "[" + LongToText(count) + "C";
  }
  return PadLeftSpaces("", std::min(count, MaxRun));
}

std::string LeftField(const OutputState& state, std::string_view text, int width) {
  std::string field(text);
  field += Gap(state, width - static_cast<int>(text.size()));
  return field;
}

std::string RightField(const OutputState& state, std::string_view text, int width) {
  std::string field = Gap(state, width - static_cast<int>(text.size()));
  field += text;
  return field;
}

std::string Centred(const OutputState& state, std::string_view text, int width) {
  return RightField(state, text, (static_cast<int>(text.size()) + width) / 2);
}

std::string CharRun(const OutputState& state, char ch, int count) {
  if (count <= 0) {
    return {};
  }
  count = std::min(count, MaxRun);
  if (state.CurrentEmulation == Emulation::Avatar) {
    std::string code;
    code += AvatarRepeatPrefix;
    code += ch;
    code += static_cast<char>(count);
    return code;
  }
  return RepeatChar(ch, count);
}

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

std::string BulletinFooter(OutputState& state, const Settings& settings) {
  std::string footer = SetForeground(state, 15);
  footer += SingleLineChar;
  footer += SingleLineChar;
  footer += ' ';
  footer += SetForeground(state, 14);
  footer += "Generated by Vespera ";
  footer += VersionText(ProgramVersionMajor, ProgramVersionMinor);
  footer += SetForeground(state, 15);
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
    footer += ResetAttributesCode(state);
    footer += WaitForEnterByte;
  } else {
    footer += ' ';
    footer += CharRun(state, SingleLineChar, 49);
    footer += ResetAttributesCode(state);
  }
  return footer;
}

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
