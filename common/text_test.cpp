/*
 * Pins down the text helpers by tables of inputs and expected results, grouped as filling and
 * trimming, case, words, numbers to text, text to numbers, and paths. The cases sit mostly at the
 * edges: widths below 0 and above 255, words that do not exist, the ends of the 32-bit range, and
 * numbers too large for a 16-bit target. Where an operation reports failure, the target is given a
 * known value first, so that a stray write would show. The helpers keep no state, so the tests do
 * not depend on their order.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

const std::string AtoJ = "ABCDEFGHIJ";

// ---- Repetition, filling and trimming ----

TEST(TextFill, RepeatCharCountIsHeldWithin0To255) {
  EXPECT_EQ(RepeatChar('-', 300), std::string(255, '-'));
  EXPECT_EQ(RepeatChar('-', 255), std::string(255, '-'));
  EXPECT_EQ(RepeatChar('=', 3), "===");
  EXPECT_EQ(RepeatChar('-', 0), "");
  EXPECT_EQ(RepeatChar('-', -5), "");
}

TEST(TextFill, PadRightCutsOrFillsToExactlyTheWidth) {
  struct Case {
    std::string text;
    char ch;
    int width;
    std::string expected;
  } cases[] = {
      {AtoJ, ' ', 4, "ABCD"},
      {"AB", '.', 5, "AB..."},
      {"ABC", ' ', 3, "ABC"},
      {"ABC", ' ', 0, ""},
      {"ABC", ' ', -2, ""},
      {"", '*', 2, "**"},
  };
  // FitToWidth promises the same result as PadRight, so both are held to one table.
  for (const auto& c : cases) {
    EXPECT_EQ(PadRight(c.text, c.ch, c.width), c.expected) << c.text << " " << c.width;
    EXPECT_EQ(FitToWidth(c.text, c.ch, c.width), c.expected) << c.text << " " << c.width;
  }
  EXPECT_EQ(PadRightSpaces("ab", 4), "ab  ");
  EXPECT_EQ(PadRight("x", ' ', 1000).size(), TextMax);
}

TEST(TextFill, PadLeftFillsInFrontAndNeverCuts) {
  EXPECT_EQ(PadLeft(AtoJ, ' ', 4), AtoJ);
  EXPECT_EQ(PadLeft("42", '0', 5), "00042");
  EXPECT_EQ(PadLeft("42", '0', 2), "42");
  // With no room to fill, even a negative width returns the text whole, whereas PadRight would
  // give an empty text.
  EXPECT_EQ(PadLeft("42", '0', -1), "42");
  EXPECT_EQ(PadLeftSpaces("7", 3), "  7");
  // An oversized width keeps the text at the right end of 255 characters.
  const std::string wide = PadLeft("END", '.', 400);
  EXPECT_EQ(wide.size(), TextMax);
  // The 400 is held to 255, which leaves 252 dots in front of the three letters. Filling first and
  // cutting afterwards would have lost "END".
  EXPECT_EQ(wide.substr(TextMax - 4), ".END");
}

TEST(TextFill, TrimRemovesOnlyTheGivenCharacterAtTheEnds) {
  EXPECT_EQ(TrimLeadingChar("  a b  ", ' '), "a b  ");
  EXPECT_EQ(TrimTrailingChar("  a b  ", ' '), "  a b");
  EXPECT_EQ(TrimChar("  a b  ", ' '), "a b");
  // Only the given character is trimmed: the outer TABs are not spaces, so they also shield the
  // spaces inside them.
  EXPECT_EQ(TrimChar("\t a \t", ' '), "\t a \t");
  EXPECT_EQ(TrimChar("00100", '0'), "1");
  EXPECT_EQ(TrimChar("    ", ' '), "");
  EXPECT_EQ(TrimLeadingChar("", ' '), "");
}

TEST(TextFill, ResultsAreCutTo255Characters) {
  const std::string long300(300, 'a');
  EXPECT_EQ(UpperCase(long300), std::string(255, 'A'));
  EXPECT_EQ(TrimChar(long300, ' ').size(), TextMax);
  // The backslash would be character 256, so the cut to 255 applies to it as well.
  EXPECT_EQ(AddTrailingBackslash(std::string(255, 'D')).size(), TextMax);
}

// ---- Case ----

TEST(TextCase, OnlyAsciiLettersChangeCase) {
  // Code page 437 accented letters (0x81 u-umlaut, 0x9A U-umlaut) and the
  // neighbours of the letter ranges pass unchanged.
  const std::string mixed = "aZ@[`{09 \x81\x9A-mIx";
  EXPECT_EQ(UpperCase(mixed), "AZ@[`{09 \x81\x9A-MIX");
  EXPECT_EQ(LowerCase(mixed), "az@[`{09 \x81\x9A-mix");
  EXPECT_EQ(LowerChar('Q'), 'q');
  EXPECT_EQ(LowerChar('q'), 'q');
  // Bytes from 0x80 up are negative where char is signed, so a mapping must not take them for
  // letters or use them as an index unconverted.
  EXPECT_EQ(LowerChar('\x8E'), '\x8E');
  EXPECT_EQ(UpperChar('z'), 'Z');
  EXPECT_EQ(UpperChar('\x84'), '\x84');
}

// ---- Words ----

TEST(TextWords, WordCountSeparatesBySpacesAndTabs) {
  struct Case {
    std::string text;
    int expected;
  } cases[] = {
      {"", 0}, {" \t  \t", 0}, {" a\tb ", 2}, {"one", 1}, {"a  b\t\tc", 3}, {"x\x81y z", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(WordCount(c.text), c.expected) << "[" << c.text << "]";
}

TEST(TextWords, WordStartCountsFromTheGivenPosition) {
  const std::string text = "  alpha beta\tgamma";
  //                        123456789012 345678
  struct Case {
    int n;
    int from;
    int expected;
  } cases[] = {
      {1, 1, 3},   {2, 1, 9},   {3, 1, 14}, {4, 1, 0},
      {1, 5, 5},   // inside "alpha": counts as the start of word 1
      {2, 5, 9},   {1, 8, 9},   {1, 18, 18}, {1, 19, 0},  // beyond the end
      {0, 1, 0},   {-1, 1, 0},  {1, 0, 3},   // a from below 1 starts at 1
  };
  // For n=2 from=5, counting starts at the "p" of "alpha", which opens word 1; "beta" at 9 is then
  // word 2. The text has 18 characters, so from=18 still finds its last letter and 19 finds
  // nothing.
  for (const auto& c : cases)
    EXPECT_EQ(WordStart(text, c.n, c.from), c.expected) << "n=" << c.n << " from=" << c.from;
  EXPECT_EQ(WordStart("", 1, 1), 0);
}

TEST(TextWords, ExtractWordsKeepsInnerBlanksAndDropsTrailingOnes) {
  const std::string line = "key   some  value  ";
  struct Case {
    int first;
    int count;
    std::string expected;
  } cases[] = {
      {2, 2, "some  value"},
      {2, 1, "some"},
      {1, 1, "key"},
      {1, 3, "key   some  value"},
      {2, 10, "some  value"},  // fewer words: up to the last one
      {4, 1, ""},
      {0, 1, ""},
      {2, 0, ""},
  };
  // Words 2 and 3 run from "some" to the last letter of "value", so the two blanks between them
  // stay and those behind are dropped. A first word of 0 or a count of 0 selects nothing.
  for (const auto& c : cases)
    EXPECT_EQ(ExtractWords(line, c.first, c.count), c.expected) << c.first << "," << c.count;
  EXPECT_EQ(ExtractWords("a\t\tb\tc", 1, 2), "a\t\tb");
  EXPECT_EQ(ExtractWords("", 1, 1), "");
  EXPECT_EQ(ExtractWords(" \t ", 1, 1), "");
}

// ---- Numbers to text ----

TEST(TextNumbers, PlainDecimalOfEveryWidth) {
  EXPECT_EQ(LongToText(0), "0");
  EXPECT_EQ(LongToText(-42), "-42");
  // The lowest value has no positive counterpart in 32 bits, so its digits cannot be had by simply
  // negating it.
  EXPECT_EQ(LongToText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  EXPECT_EQ(LongToText(std::numeric_limits<std::int32_t>::max()), "2147483647");
  EXPECT_EQ(IntegerToText(-32768), "-32768");
  EXPECT_EQ(WordToText(65535), "65535");
  EXPECT_EQ(ByteToText(255), "255");
  EXPECT_EQ(ByteToText(7), "7");
  EXPECT_EQ(LongToTextRight(-12, 5), "  -12");
  EXPECT_EQ(LongToTextRight(123456, 3), "123456");
}

TEST(TextNumbers, ZeroPaddedFillsButNeverCuts) {
  EXPECT_EQ(ZeroPadded(7, 2), "07");
  EXPECT_EQ(ZeroPadded(0, 3), "000");
  EXPECT_EQ(ZeroPadded(2024, 2), "2024");
  EXPECT_EQ(ZeroPadded(5, 0), "5");
  // A negative value keeps its sign in front of the zeros.
  EXPECT_EQ(ZeroPadded(-5, 4), "-005");
  // The text is already five characters with its sign, more than the width of 2, so no zero is
  // added and nothing is cut.
  EXPECT_EQ(ZeroPadded(-1234, 2), "-1234");
}

TEST(TextNumbers, GroupThousandsSeparatesGroupsOfThree) {
  struct Case {
    std::int32_t value;
    std::string expected;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {1234567, "1,234,567"},
      {-1234, "-1,234"},
      {-123456, "-123,456"},
      {-999, "-999"},
      {std::numeric_limits<std::int32_t>::min(), "-2,147,483,648"},
      {std::numeric_limits<std::int32_t>::max(), "2,147,483,647"},
  };
  // In -123456 the sign must not count as a digit: grouping the seven characters from the right
  // would give "-,123,456".
  for (const auto& c : cases) EXPECT_EQ(GroupThousands(c.value), c.expected) << c.value;
}

TEST(TextNumbers, VersionTextHasTwoMinorDigits) {
  EXPECT_EQ(VersionText(0, 29), "v0.29");
  EXPECT_EQ(VersionText(2, 5), "v2.05");
  // Two digits are the least for the minor number, not the most, so 100 is neither cut nor
  // reduced.
  EXPECT_EQ(VersionText(10, 100), "v10.100");
}

// ---- Text to numbers ----

TEST(TextParse, TextToLongFollowsTheNumberSyntax) {
  struct Case {
    std::string text;
    std::int32_t expected;
  } cases[] = {
      {" 42 ", 42},
      {"-7", -7},
      {"+7", 7},
      {"$1F", 31},
      {"$1f", 31},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"$80000000", std::numeric_limits<std::int32_t>::min()},
      {"$000000001", 1},  // leading zeros are not significant
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"00000000000042", 42},
      // Invalid texts give 0.
      {"4 2", 0},
      {"12x", 0},
      {"", 0},
      {"   ", 0},
      {"12345678901", 0},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"$100000000", 0},
      {"$", 0},
      {"-", 0},
      {"+-1", 0},
      {"- 1", 0},
      {"$G", 0},
      {"\t5", 0},  // a TAB is not skipped
      {"5\t", 0},
      {"0x10", 0},
      {"1.5", 0},
  };
  // The decimal limit depends on the sign: 2147483648 is valid only behind a "-". Hexadecimal is
  // limited by its significant digits instead, so $80000000 is accepted as a bit pattern and gives
  // the lowest value. A 0 here does not tell an invalid text from a real zero.
  for (const auto& c : cases) EXPECT_EQ(TextToLong(c.text), c.expected) << "[" << c.text << "]";
}

TEST(TextParse, ReadNumberSkipsLeadingSpacesOnlyAndKeepsTheValueWhenInvalid) {
  std::int32_t value = 99;
  EXPECT_TRUE(ReadNumber("   -12", value));
  EXPECT_EQ(value, -12);
  // Set again because the successful read above stored -12; the failing calls below must leave
  // this 99 alone.
  value = 99;
  EXPECT_FALSE(ReadNumber("12 ", value));
  EXPECT_EQ(value, 99);
  EXPECT_FALSE(ReadNumber("", value));
  EXPECT_EQ(value, 99);
  EXPECT_TRUE(ReadNumber("0", value));
  EXPECT_EQ(value, 0);
}

TEST(TextParse, SixteenBitTargetsTakeTheLowBitsAndKeepTheirValueOnBadText) {
  std::int16_t integer = 5;
  EXPECT_TRUE(ParseInteger("70000", integer));
  // 70000 - 65536 = 4464: the number is valid in 32 bits and only its low 16 bits are stored,
  // without a failure.
  EXPECT_EQ(integer, 4464);
  EXPECT_TRUE(ParseInteger("40000", integer));
  EXPECT_EQ(integer, 40000 - 65536);
  EXPECT_TRUE(ParseInteger("-1", integer));
  EXPECT_EQ(integer, -1);
  integer = 5;
  EXPECT_FALSE(ParseInteger("abc", integer));
  EXPECT_EQ(integer, 5);
  EXPECT_FALSE(ParseInteger("", integer));
  EXPECT_EQ(integer, 5);
  // This one does not fit 32 bits, so it is no valid number at all and is refused rather than
  // reduced to its low bits.
  EXPECT_FALSE(ParseInteger("99999999999", integer));
  EXPECT_EQ(integer, 5);

  std::uint16_t word = 8;
  EXPECT_TRUE(ParseWord("65535", word));
  EXPECT_EQ(word, 65535);
  EXPECT_TRUE(ParseWord("-1", word));
  EXPECT_EQ(word, 65535);
  EXPECT_TRUE(ParseWord("$10001", word));
  // $10001 is 65537, and its low 16 bits are 1.
  EXPECT_EQ(word, 1);
  word = 8;
  // The second character is a capital letter O, not a zero.
  EXPECT_FALSE(ParseWord("1O", word));
  EXPECT_EQ(word, 8);
  EXPECT_FALSE(ParseWord("", word));
  EXPECT_EQ(word, 8);

  EXPECT_EQ(TextToIntegerOrZero(""), 0);
  EXPECT_EQ(TextToIntegerOrZero("x"), 0);
  EXPECT_EQ(TextToIntegerOrZero("70000"), 4464);
  EXPECT_EQ(TextToIntegerOrZero("-300"), -300);
}

// ---- Paths and raw text ----

TEST(TextPath, TrailingBackslashOnlyWhereNoSeparatorEndsThePath) {
  struct Case {
    std::string path;
    std::string expected;
  } cases[] = {
      {"C:\\BBS", "C:\\BBS\\"},
      {"C:\\BBS\\", "C:\\BBS\\"},
      {"C:", "C:"},
      {"", ""},
      {"/srv/bbs/", "/srv/bbs/"},
      {"/SRV/BBS", "/SRV/BBS\\"},
      {"RA", "RA\\"},
  };
  // "C:" stays as it is because a backslash would turn the current directory of the drive into its
  // root. A path with forward slashes still gets a backslash when none of its separators stands at
  // the end.
  for (const auto& c : cases) EXPECT_EQ(AddTrailingBackslash(c.path), c.expected) << c.path;
}

TEST(TextPath, TextBeforeNulStopsAtTheFirstNul) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the full length of the literal. A plain literal would be measured up to
  // its first NUL, and the function would never be given the bytes behind it.
  EXPECT_EQ(TextBeforeNul("ABC\0DEF"sv), "ABC");
  EXPECT_EQ(TextBeforeNul("\0ABC"sv), "");
  EXPECT_EQ(TextBeforeNul("ABC"sv), "ABC");
  EXPECT_EQ(TextBeforeNul(""sv), "");
}

}  // namespace
