/*
 * Checks the field modes against tables written out by hand: first every character code in each
 * mode at one fixed position, then the cases that depend on position or text, then the three
 * yes-or-no properties. Modes 0 and 10 are included as the neighbours just outside the valid
 * range.
 */
#include "utility/edit_mode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The order is that of the columns in Row::Takes, so a new class needs a new column in every row.
enum Class { Space, Letter, High, Digit, Sign, Dot, OtherPrintable, Control };

// The classes do not overlap, and OtherPrintable is tested after digits, signs and the dot because
// its range 33 to 126 includes them.
Class ClassOf(int ch) {
  if (ch == ' ') return Space;
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) return Letter;
  if (ch >= 127) return High;
  if (ch >= '0' && ch <= '9') return Digit;
  if (ch == '+' || ch == '-') return Sign;
  if (ch == '.') return Dot;
  if (ch >= 33 && ch <= 126) return OtherPrintable;
  return Control;
}

// Which classes each mode takes at position 2 of a text without a dot.
struct Row {
  EditMode Mode;
  bool Takes[8];  // indexed by Class
};

// Position 2 with the text "1" makes every sign fail and a first dot pass in modes 7 and 9, so
// each class has one answer per mode.
TEST(EditModeAcceptsTest, EveryCharacterOfEveryMode) {
  //                 Space  Letter High   Digit  Sign   Dot    Other  Control
  const Row rows[] = {
      {1, {true, true, true, true, true, true, true, false}},
      {2, {true, true, true, true, true, true, true, false}},
      {3, {true, true, true, true, true, true, true, false}},
      {4, {true, true, true, false, false, false, false, false}},
      {5, {false, false, false, true, false, false, false, false}},
      {6, {false, false, false, true, false, false, false, false}},
      {7, {false, false, false, true, false, true, false, false}},
      {8, {false, false, false, true, false, false, false, false}},
      {9, {false, true, true, true, false, true, false, false}},
      {0, {false, false, false, false, false, false, false, false}},
      {10, {false, false, false, false, false, false, false, false}},
  };
  for (const Row& row : rows) {
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
    // end.
    for (int ch = 0; ch <= 255; ++ch) {
      EXPECT_EQ(EditModeAccepts(row.Mode, static_cast<std::uint8_t>(ch), 2, "1"),
                row.Takes[ClassOf(ch)])
          << "mode " << int(row.Mode) << " character " << ch;
    }
  }
}

TEST(EditModeAcceptsTest, SignsOnlyFirstAndOneDot) {
  struct Case {
    EditMode Mode;
    char Ch;
    int Pos;
    const char* Text;
    bool Takes;
  };
  // A dot is refused wherever the text already holds one, even when typed in front of it, as at
  // position 1 of ".5"; mode 1 has no such limit.
  const Case cases[] = {
      {5, '-', 1, "", true},     {5, '+', 1, "300", true}, {5, '-', 2, "3", false},
      {6, '-', 1, "", true},     {7, '-', 1, "", true},    {7, '+', 3, "12", false},
      {8, '-', 1, "", false},    {9, '-', 1, "", false},   {1, '-', 5, "abcd", true},
      {7, '.', 2, "1", true},    {7, '.', 3, "1.", false}, {7, '.', 1, ".5", false},
      {9, '.', 5, "NAME", true}, {9, '.', 9, "NAME.AN", false},
      {1, '.', 2, ".", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditModeAccepts(c.Mode, static_cast<std::uint8_t>(c.Ch), c.Pos, c.Text), c.Takes)
        << "mode " << int(c.Mode) << " '" << c.Ch << "' at " << c.Pos << " in " << c.Text;
  }
}

TEST(EditModeTest, CapitalsInsertOnlyAndAlignment) {
  for (int mode = 0; mode <= 10; ++mode) {
    const auto m = static_cast<EditMode>(mode);
    EXPECT_EQ(EditModeUpperCases(m), mode == 2 || mode == 3 || mode == 9) << mode;
    EXPECT_EQ(EditModeInsertOnly(m), mode == 3) << mode;
    EXPECT_EQ(EditModeRightAligned(m), mode >= 5 && mode <= 9) << mode;
  }
}

}  // namespace
