/*
 * Draws frames on a grid prefilled with a marker, then reads back the characters of the frame's
 * rows and the attribute of every cell on the screen. The marker's attribute differs from the
 * frame's, so a stray write outside the box fails the test just as a missing one inside does.
 */
#include "common/half_block_frame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Row(const ScreenGrid& screen, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += static_cast<char>(ReadCell(screen, column, row).Char);
  }
  return text;
}

std::string Chars(std::uint8_t ch, int count) {
  return std::string(static_cast<std::size_t>(count), static_cast<char>(ch));
}

// Every cell a "." in colour 2 on 0, so that any cell written shows.
ScreenGrid Marked() {
  ScreenGrid screen;
  VideoSetup(screen);
  // Filled after VideoSetup, so the marker replaces whatever that call leaves in the cells.
  screen.Cells.fill(ScreenCell{'.', 2});
  return screen;
}

TEST(HalfBlockFrameTest, EdgesAndSidesInOneColourAndNothingOutside) {
  const struct {
    int X1, Y1, X2, Y2;
    int Inner;  // the characters between the two ends of a row
  } cases[] = {
      {10, 5, 20, 8, 9},
      {30, 2, 31, 4, 0},  // two columns: the ends alone
      {40, 6, 40, 7, 0},  // one column: a w below 0 counts as 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.X1);
    ScreenGrid screen = Marked();
    DrawHalfBlockFrame(screen, c.X1, c.Y1, c.X2, c.Y2, 14, 1);
    // Worked out from Inner and not from X2: with X1 and X2 both 40 and Inner 0 it is 41, because
    // both end characters are still written.
    const int last = c.X1 + c.Inner + 1;
    const std::string full(1, static_cast<char>(FullBlock));
    EXPECT_EQ(Row(screen, c.Y1, c.X1, last), full + Chars(UpperHalfBlock, c.Inner) + full);
    EXPECT_EQ(Row(screen, c.Y2, c.X1, last), full + Chars(LowerHalfBlock, c.Inner) + full);
    for (int row = c.Y1 + 1; row < c.Y2; ++row) {
      EXPECT_EQ(Row(screen, row, c.X1, last), static_cast<char>(LeftHalfBlock) +
                                                  Chars(' ', c.Inner) +
                                                  static_cast<char>(RightHalfBlock));
    }
    for (int row = 1; row <= ScreenRows; ++row) {
      for (int column = 1; column <= ScreenColumns; ++column) {
        const bool inside = row >= c.Y1 && row <= c.Y2 && column >= c.X1 && column <= last;
        EXPECT_EQ(ReadCell(screen, column, row).Attr, inside ? AttributeOf(14, 1) : 2)
            << column << "," << row;
      }
    }
  }
}

}  // namespace
