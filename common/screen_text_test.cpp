/*
 * Checks the screen text helpers, mostly through tables of input, width and expected text. The
 * rules held here are that texts stop at 80 characters and that padding, zero filling and centring
 * cut whatever is longer than its width. Two assertions give the same input to the general set, to
 * fix where the two sets part.
 */
#include "common/screen_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

const std::string AtoJ = "ABCDEFGHIJ";
const std::string Long100(100, 'x');

TEST(ScreenText, EveryInputAndResultIsCutAt80) {
  EXPECT_EQ(ScreenCut(Long100), std::string(80, 'x'));
  EXPECT_EQ(ScreenUpperCase(Long100), std::string(80, 'X'));
  EXPECT_EQ(ScreenLowerCase(std::string(90, 'Q')), std::string(80, 'q'));
  EXPECT_EQ(ScreenPadRight("ab", '.', 120).size(), ScreenTextMax);
  EXPECT_EQ(ScreenPadRightSpaces(AtoJ, 4), "ABCD");
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating that
  // literal would yield a wider type.
  EXPECT_EQ(ScreenLongToText(-2147483647 - 1), "-2147483648");
}

TEST(ScreenText, PadLeftCutsToExactlyTheWidth) {
  struct Case {
    std::string text;
    int width;
    std::string expected;
  } cases[] = {
      {AtoJ, 4, "ABCD"},
      {"AB", 4, "  AB"},
      {"ABCD", 4, "ABCD"},
      {"AB", 0, ""},
      {"AB", -3, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScreenPadLeftSpaces(c.text, c.width), c.expected) << c.text << " " << c.width;
  }
  EXPECT_EQ(PadLeftSpaces(AtoJ, 4), AtoJ);  // where the general set differs
  EXPECT_EQ(ScreenPadLeft("7", '0', 3), "007");
  EXPECT_EQ(ScreenPadLeft(Long100, ' ', 200).size(), ScreenTextMax);
}

TEST(ScreenText, ZeroPaddedKeepsTheLeftmostDigits) {
  EXPECT_EQ(ScreenZeroPadded(7, 2), "07");
  EXPECT_EQ(ScreenZeroPadded(12345, 3), "123");
  EXPECT_EQ(ScreenZeroPadded(0, 1), "0");
  // The minus sign takes one of the columns: -5 in three gives the sign and two digits, -123 in
  // two gives the sign and one digit.
  EXPECT_EQ(ScreenZeroPadded(-5, 3), "-05");
  EXPECT_EQ(ScreenZeroPadded(-123, 2), "-1");
}

TEST(ScreenText, VersionTextOfByteValues) {
  EXPECT_EQ(ScreenVersionText(0, 29), "v0.29");
  EXPECT_EQ(ScreenVersionText(2, 5), "v2.05");
  EXPECT_EQ(ScreenVersionText(255, 255), "v255.25");  // minor cut to two digits
}

TEST(ScreenText, TextToLongIsNotTrimmed) {
  struct Case {
    std::string text;
    std::int32_t expected;
  } cases[] = {
      {"  42", 42}, {"42 ", 0}, {" 42 ", 0}, {"$ff", 255}, {"-7", -7}, {"", 0}, {"x", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenTextToLong(c.text), c.expected) << "[" << c.text << "]";
  EXPECT_EQ(TextToLong(" 42 "), 42);  // where the general set differs
}

// The front gets half of the spare columns, rounded down: ABC in 10 leaves 7, so 3 go before it
// and 4 behind.
TEST(ScreenText, CentreTextPutsTheOddColumnBehind) {
  struct Case {
    std::string text;
    int width;
    std::string expected;
  } cases[] = {
      {"ABC", 10, "   ABC    "},
      {"ABCD", 10, "   ABCD   "},
      {"ABC", 3, "ABC"},
      {"ABCDEFGHIJK", 11, "ABCDEFGHIJK"},  // as long as the column: whole
      {"ABCDEFGHIJ", 10, "ABCDEFGHIJ"},
      {"ABCDEFGHIJ", 5, "ABCDE"},  // longer: cut to the column
      {"ABCDEFGHIJ", 9, "ABCDEFGHI"},
      {"", 4, "    "},
      {"AB", 0, ""},
      {"A", 2, "A "},
  };
  for (const auto& c : cases) EXPECT_EQ(CentreText(c.text, c.width), c.expected) << c.text << " " << c.width;
  // The width is held to 80 as well as the text; with 100 columns kept, ten spaces would stand in
  // front.
  EXPECT_EQ(CentreText(Long100, 100), std::string(80, 'x'));
}

TEST(ScreenText, ToggleTurnsTheFlagOverAndReturnsIt) {
  bool flag = false;
  EXPECT_TRUE(Toggle(flag));
  EXPECT_TRUE(flag);
  EXPECT_FALSE(Toggle(flag));
  EXPECT_FALSE(flag);
}

}  // namespace
