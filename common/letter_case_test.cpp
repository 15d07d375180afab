#include "common/letter_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every byte: the 26 letters of each case change, nothing else does (the
// neighbours of the letter ranges, "@" "[" "`" "{", and the accented
// letters of code page 437 among them).
TEST(LetterCase, OnlyTheAsciiLettersHaveACase) {
  for (int code = 0; code < 256; ++code) {
    const char ch = static_cast<char>(code);
    const char upper = code >= 'a' && code <= 'z' ? static_cast<char>(code - 'a' + 'A') : ch;
    const char lower = code >= 'A' && code <= 'Z' ? static_cast<char>(code - 'A' + 'a') : ch;
    EXPECT_EQ(UpperChar(ch), upper) << "code " << code;
    EXPECT_EQ(LowerChar(ch), lower) << "code " << code;
  }
  const std::string longText(1000, 'x');
  EXPECT_EQ(UpperLetters(longText), std::string(1000, 'X')) << "never cut";
  EXPECT_EQ(UpperLetters("c:\\ra\\txt\\\x84" "a@`"), "C:\\RA\\TXT\\\x84" "A@`");
}

TEST(LetterCase, NamesEqualWithTheLettersFolded) {
  const struct {
    const char* A;
    const char* B;
    bool Same;
  } cases[] = {
      {"LASTCALL.BBS", "lastcall.bbs", true},
      {"Vespera.Asc", "VESPERA.ASC", true},
      {"", "", true},
      {"ABC", "ABCD", false},
      // One more than a capital is not its small letter: "@" is not "`",
      // "[" is not "{".
      {"@[", "`{", false},
      // Code page 437's accented capitals and small letters are two letters.
      {"\x8E", "\x84", false},
      {"\x9A" "X", "\x81" "x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameLettersFolded(c.A, c.B), c.Same) << c.A << " / " << c.B;
    EXPECT_EQ(SameLettersFolded(c.B, c.A), c.Same) << c.B << " / " << c.A;
  }
}

}  // namespace
