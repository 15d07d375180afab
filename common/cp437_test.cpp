/*
 * Checks the code page 437 table, the conversions of whole texts and the UTF-8 decoder. The table
 * tests walk all 256 codes, first for distinct characters that map back, then against a literal
 * picture of the screen. The text tests feed one conversion's output to the other and add
 * malformed input made by hand. The decoder tests check the byte count as well as the character.
 */
#include "common/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace {

// The counter is an int because an eight-bit one could never reach 256 and the loop would not end.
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

// The whole code page as the PC screen shows it, sixteen codes a line from
// code 0 (NUL shows as a blank) to code 255 (a no-break space).
TEST(Cp437Table, GlyphsAreTheScreenOnes) {
  const std::string screen =
      " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
      "►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
      " !\"#$%&'()*+,-./"
      "0123456789:;<=>?"
      "@ABCDEFGHIJKLMNO"
      "PQRSTUVWXYZ[\\]^_"
      "`abcdefghijklmno"
      "pqrstuvwxyz{|}~⌂"
      "ÇüéâäàåçêëèïîìÄÅ"
      "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
      "áíóúñÑªº¿⌐¬½¼¡«»"
      "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
      "└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
      "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
      "αßΓπΣσµτΦΘΩδ∞φε∩"
      "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
  EXPECT_EQ(Cp437ToUtf8(AllCodesFrom(0)), screen);
  // Glyph by glyph, so that a failure names the code.
  std::size_t at = 0;
  for (int code = 0; code < 256; ++code) {
    std::size_t used = 0;
    // Glyphs take different numbers of bytes, so the view starts at the first undecoded one and
    // moves on by what DecodeUtf8 reports as used.
    const std::optional<char32_t> expected = DecodeUtf8(std::string_view(screen).substr(at), used);
    ASSERT_TRUE(expected.has_value()) << "code " << code;
    at += used;
    if (code == 0) continue;  // the blank of NUL; the character itself is U+0000
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(code)), *expected) << "code " << code;
  }
  // Nothing may be left over, so the picture holds exactly 256 characters.
  EXPECT_EQ(at, screen.size());
  EXPECT_EQ(Cp437ToUnicode(0), U'\0');
}

TEST(Cp437Text, NoByteReachesTheTerminalAsAControlCharacter) {
  const std::string utf8 = Cp437ToUtf8(AllCodesFrom(0));
  for (char c : utf8) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and fail
    // the comparison.
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << int(byte);
  }
  // The explicit length 3 keeps the embedded NUL; the literal alone would end after the A.
  EXPECT_EQ(Cp437ToUtf8(std::string("A\0B", 3)), "A B");
}

TEST(Cp437Text, Utf8TextComesBackAsCodePage437) {
  // Starts at 1 because NUL is shown as a space, which comes back as 32 and not as 0.
  const std::string all = AllCodesFrom(1);
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);

  struct Case {
    std::string Utf8;
    std::string Cp437;
  };
  // The first expected text is split after \xE1 because a hex escape swallows every hex digit
  // behind it, and the e is one. A malformed sequence costs one "?" for each byte, a well-formed
  // character outside the page one in all.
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
  // Pairs on either side of each limit: 0xC0 could only start overlong forms, and 0xF5 only values
  // above U+10FFFF.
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
