/*
 * Draws display bytes with RenderDisplayFile and checks the terminal lines made from the page: the
 * exact sequences and glyphs, the absence of raw control bytes, and the choice of rows.
 */
#include "viewer/terminal_output.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "viewer/display_view.h"

namespace {

// As a std::string it lets Esc + "[0m" join text, which two plain literals could not do.
const std::string Esc = "\x1b";

TEST(TerminalOutput, RowsAsUtf8WithSixteenColourSgr) {
  struct Case {
    const char* Name;
    Emulation Flavour;
    std::string Bytes;
    std::string Lines;
  };
  // Attribute 0xC1 is foreground 1 on background 12, hence 34 and 101. In the case with blank
  // rows, the two red blanks on black stay because blue ones follow them, while the two black ones
  // after the blue are dropped. The empty row between is a line feed alone.
  const std::vector<Case> cases = {
      {"grey text", Emulation::Ascii, "ab\r\n", Esc + "[0;37;40mab" + Esc + "[0m\n"},
      {"code page 437 glyphs", Emulation::Ascii, "\xc9\xcd\xbb \x01\x03\xdc",
       Esc + "[0;37;40m\u2554\u2550\u2557 \u2665\u2584" + Esc + "[0m\n"},
      {"bright colours are 90 to 97, never bold or faint", Emulation::Avatar,
       "\x16\x01\x0eY\x16\x01\x09" "B\x16\x01\x08g",
       Esc + "[0;93;40mY" + Esc + "[0;94;40mB" + Esc + "[0;90;40mg" + Esc + "[0m\n"},
      {"a bright background is 100 to 107", Emulation::Avatar, "\x16\x01\xc1x",
       Esc + "[0;34;101mx" + Esc + "[0m\n"},
      {"blank rows and trailing blanks on black are left out", Emulation::Ansi,
       "a   \r\n\r\n\x1b[1;31m  \x1b[44m  \x1b[40m  \r\n",
       Esc + "[0;37;40ma" + Esc + "[0m\n\n" + Esc + "[0;91;40m  " + Esc + "[0;91;44m  " + Esc + "[0m\n"},
      {"a gap shows only its background", Emulation::Ansi, "\x1b[2J\x1b[1;33ma\x1b[6Cb",
       Esc + "[0;93;40ma      b" + Esc + "[0m\n"},
      {"a full row of 80", Emulation::Ascii, std::string(80, '-'),
       Esc + "[0;37;40m" + std::string(80, '-') + Esc + "[0m\n"},
  };
  for (const Case& c : cases) {
    const VirtualPage page = RenderDisplayFile(c.Flavour, c.Bytes);
    EXPECT_EQ(TerminalRows(page, 1, PageRows(page)), c.Lines) << c.Name;
  }
}

TEST(TerminalOutput, NoRawControlByteReachesTheTerminal) {
  std::string every;
  for (int byte = 32; byte < 256; ++byte) every += static_cast<char>(byte);
  std::string controls;
  // Each control byte goes in as the character of an AVATAR repeat with a count of 1, so that it
  // lands on the page as a character and is not acted on.
  for (int byte = 2; byte < 32; ++byte) controls += "\x19" + std::string(1, static_cast<char>(byte)) + "\x01";
  const VirtualPage page = RenderDisplayFile(Emulation::Avatar, every + "\r\n" + controls);
  const std::string lines = TerminalRows(page, 1, PageRows(page));
  // Only SGR sequences and line feeds; every other byte is a glyph.
  const std::string withoutSgr = std::regex_replace(lines, std::regex("\x1b\\[[0-9;]*m"), "");
  for (char ch : withoutSgr) {
    const auto byte = static_cast<unsigned char>(ch);
    EXPECT_TRUE(byte >= 32 || byte == '\n') << static_cast<int>(byte);
    // 127 is above 32 and passes the check before, yet it is a control byte (DEL), so it is
    // refused separately.
    EXPECT_NE(byte, 127);
  }
  // The earlier pattern removes any SGR sequence, even bold. This one removes only a reset or a
  // full set of 0, foreground and background, so a sequence of another form leaves its escape byte
  // behind to be found.
  EXPECT_EQ(std::regex_replace(lines, std::regex("\x1b\\[(0;(3[0-7]|9[0-7]);(4[0-7]|10[0-7])|0)m"), "")
                .find('\x1b'),
            std::string::npos);
}

TEST(TerminalOutput, OnlyTheAskedRows) {
  const VirtualPage page = RenderDisplayFile(Emulation::Ascii, "1\r\n2\r\n3\r\n4");
  const std::string m = Esc + "[0;37;40m";
  const std::string r = Esc + "[0m\n";
  EXPECT_EQ(TerminalRows(page, 2, 3), m + "2" + r + m + "3" + r);
  // A first row past the last is an empty range and gives no text, not even a line feed.
  EXPECT_EQ(TerminalRows(page, 3, 2), "");
}

}  // namespace
