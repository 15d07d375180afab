#include "common/display_codes.h"

#include <gtest/gtest.h>

namespace {

// PC colour order: black, blue, green, cyan, red, magenta, brown, grey;
// ANSI's: black, red, green, yellow (brown), blue, magenta, cyan, white.
TEST(ColourTable, SwapsRedAndBlueBothWays) {
  const int ansiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(AnsiColourOf(pc), ansiOfPc[pc % 8]) << pc;
    EXPECT_EQ(PcColourOfAnsi(AnsiColourOf(pc)), pc % 8) << pc;
  }
}

TEST(ColourTable, AttributeByteWrapsAtByte) {
  EXPECT_EQ(AttributeByte(7, 0), 7);
  EXPECT_EQ(AttributeByte(14, 1), 30);
  EXPECT_EQ(AttributeByte(15, 15), 255);
  EXPECT_EQ(AttributeByte(1, 16), 1);
}

}  // namespace
