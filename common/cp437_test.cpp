#include "common/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string AllCodesFrom(int first) {
  std::string text;
  for (int code = first; code < 256; ++code) text += static_cast<char>(code);
  return text;
}

TEST(Cp437Table, EveryCodeHasItsOwnCharacterAndComesBack) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    const char32_t character = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(seen.insert(character).second) << "code " << code;
    const auto back = UnicodeToCp437(character);
    ASSERT_TRUE(back.has_value()) << "code " << code;
    EXPECT_EQ(*back, code);
  }
}

// The glyphs the screens are drawn with (frames, shades, blocks), the PC's
// symbols below 32, and letters of the upper half, as UTF-8.
TEST(Cp437Table, GlyphsAreTheScreenOnes) {
  struct Case {
    int Code;
    const char* Utf8;
  };
  const Case cases[] = {
      {0xC9, "╔"}, {0xBB, "╗"}, {0xC8, "╚"}, {0xBC, "╝"}, {0xCD, "═"},
      {0xBA, "║"}, {0xDA, "┌"}, {0xBF, "┐"}, {0xC0, "└"}, {0xD9, "┘"},
      {0xC4, "─"}, {0xB3, "│"}, {0xC3, "├"}, {0xB4, "┤"}, {0xC5, "┼"},
      {0xB0, "░"}, {0xB1, "▒"}, {0xB2, "▓"}, {0xDB, "█"}, {0xDC, "▄"},
      {0xDF, "▀"}, {0xDD, "▌"}, {0xDE, "▐"}, {0xFE, "■"}, {0x01, "☺"},
      {0x02, "☻"}, {0x03, "♥"}, {0x0A, "◙"}, {0x0D, "♪"}, {0x10, "►"},
      {0x1B, "←"}, {0x1F, "▼"}, {0x7F, "⌂"}, {0x80, "Ç"}, {0x81, "ü"},
      {0x8E, "Ä"}, {0x99, "Ö"}, {0x9A, "Ü"}, {0x9B, "¢"}, {0x9E, "₧"},
      {0xA5, "Ñ"}, {0xA8, "¿"}, {0xE0, "α"}, {0xE1, "ß"}, {0xE3, "π"},
      {0xE6, "µ"}, {0xEC, "∞"}, {0xF0, "≡"}, {0xF1, "±"}, {0xF8, "°"},
      {0xF9, "∙"}, {0xFA, "·"}, {0xFB, "√"}, {0xFD, "²"}, {0xFF, "\u00A0"},
      {'A', "A"},  {' ', " "},  {'~', "~"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendCp437Glyph(out, static_cast<std::uint8_t>(c.Code));
    EXPECT_EQ(out, c.Utf8) << "code " << c.Code;
  }
}

TEST(Cp437Text, NoByteReachesTheTerminalAsAControlCharacter) {
  const std::string utf8 = Cp437ToUtf8(AllCodesFrom(0));
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << int(byte);
  }
  EXPECT_EQ(Cp437ToUtf8(std::string("A\0B", 3)), "A B");
}

TEST(Cp437Text, Utf8TextComesBackAsCodePage437) {
  const std::string all = AllCodesFrom(1);
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);

  struct Case {
    std::string Utf8;
    std::string Cp437;
  };
  const Case cases[] = {
      {"Grüße ░▒▓", "Gr\x81\xE1"
                    "e \xB0\xB1\xB2"},
      {"Preis 5 €", "Preis 5 ?"},        // no euro sign in code page 437
      {"β μ Ω ∅ ∈", "\xE1 \xE6 \xEA \xED \xEE"},  // look-alikes
      {"\x01\x7F", "\x01\x7F"},          // ASCII controls are themselves
      {"a\xC3", "a?"},                   // cut-off sequence
      {"\xC0\x80z", "??z"},              // overlong NUL
      {"\xED\xA0\x80", "???"},           // surrogate
      {"\x80x", "?x"},                   // stray continuation byte
      {"😀!", "?!"},                     // four bytes, not in the page
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp437(c.Utf8), c.Cp437) << c.Utf8;
  }
}

TEST(Utf8Decoding, TakesOneWellFormedCharacter) {
  struct Case {
    std::string Bytes;
    std::optional<char32_t> Character;
    std::size_t Used;
  };
  const Case cases[] = {
      {"A", U'A', 1},
      {"\xC3\xA9rest", U'\u00E9', 2},
      {"\xE2\x96\x91", U'\u2591', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
      {"", std::nullopt, 0},
      {"\xE2\x96", std::nullopt, 0},          // incomplete
      {"\xC3\x41", std::nullopt, 0},          // not a continuation byte
      {"\xC1\xBF", std::nullopt, 0},          // overlong
      {"\xE0\x80\xAF", std::nullopt, 0},      // overlong
      {"\xF0\x80\x80\xAF", std::nullopt, 0},  // overlong
      {"\xED\xBF\xBF", std::nullopt, 0},      // surrogate
      {"\xF4\x90\x80\x80", std::nullopt, 0},  // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    std::size_t used = 0;
    EXPECT_EQ(DecodeUtf8(c.Bytes, used), c.Character) << c.Bytes;
    EXPECT_EQ(used, c.Used) << c.Bytes;
  }
}

TEST(Utf8Decoding, SequenceLengthFromTheLeadByte) {
  const std::pair<int, int> cases[] = {{0x00, 1}, {0x7F, 1}, {0x80, 0},
                                       {0xBF, 0}, {0xC0, 0}, {0xC2, 2},
                                       {0xDF, 2}, {0xE0, 3}, {0xEF, 3},
                                       {0xF0, 4}, {0xF4, 4}, {0xF5, 0},
                                       {0xFF, 0}};
  for (auto [lead, length] : cases) {
    EXPECT_EQ(Utf8SequenceLength(static_cast<std::uint8_t>(lead)), length)
        << "lead " << lead;
  }
}

}  // namespace
