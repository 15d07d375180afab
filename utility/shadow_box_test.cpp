#include "utility/shadow_box.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_cells.h"

namespace {

// Every cell an "x" in white on blue.
ScreenGrid Background() {
  ScreenGrid screen;
  VideoSetup(screen);
  for (int row = 1; row <= ScreenRows; ++row) {
    WriteAt(screen, 1, row, 0x1F, std::string(ScreenColumns, 'x'));
  }
  return screen;
}

std::string Chars(int ch, int count) {
  return std::string(static_cast<std::size_t>(count), static_cast<char>(ch));
}

TEST(DrawShadowBoxTest, FrameInteriorAndShadow) {
  ScreenGrid screen = Background();
  DrawShadowBox(screen, 10, 5, 20, 8, 14, 1);
  const std::uint8_t frame = AttributeOf(14, 1);
  EXPECT_EQ(CharsAt(screen, 10, 5, 11), "\xdb" + Chars(223, 9) + "\xdb");
  EXPECT_EQ(CharsAt(screen, 10, 8, 11), "\xdb" + Chars(220, 9) + "\xdb");
  for (const int row : {6, 7}) {
    EXPECT_EQ(CharsAt(screen, 10, row, 11), "\xdd" + Chars(' ', 9) + "\xde");
  }
  for (int row = 5; row <= 8; ++row) {
    for (int column = 10; column <= 20; ++column) {
      EXPECT_EQ(ReadCell(screen, column, row).Attr, frame) << column << "," << row;
    }
  }
  // The shadow: column 21 from row 6 and row 9 from column 11, through
  // row 9 and column 21; characters kept, white dimmed to light grey on black.
  const ScreenCell shaded{'x', 7};
  const ScreenCell plain{'x', 0x1F};
  for (int row = 6; row <= 9; ++row) EXPECT_EQ(ReadCell(screen, 21, row), shaded) << row;
  for (int column = 11; column <= 21; ++column) {
    EXPECT_EQ(ReadCell(screen, column, 9), shaded) << column;
  }
  EXPECT_EQ(ReadCell(screen, 21, 5), plain);
  EXPECT_EQ(ReadCell(screen, 10, 9), plain);
  EXPECT_EQ(ReadCell(screen, 22, 7), plain);
  EXPECT_EQ(ReadCell(screen, 15, 10), plain);
}

TEST(DrawShadowBoxTest, ShadowNeverFallsOnRow25OrPastColumn80) {
  ScreenGrid screen = Background();
  DrawShadowBox(screen, 60, 21, 80, 24, 1, 0);
  for (int column = 1; column <= ScreenColumns; ++column) {
    EXPECT_EQ(ReadCell(screen, column, 25), (ScreenCell{'x', 0x1F})) << column;
  }
  // No wrap into the start of the next row either.
  for (int row = 21; row <= 25; ++row) {
    EXPECT_EQ(ReadCell(screen, 1, row), (ScreenCell{'x', 0x1F})) << row;
  }
  EXPECT_EQ(ReadCell(screen, 80, 24).Char, 0xdb);

  // A box that reaches row 25 draws itself there, but no shadow.
  ScreenGrid low = Background();
  DrawShadowBox(low, 5, 22, 15, 25, 1, 0);
  EXPECT_EQ(CharsAt(low, 5, 25, 11), "\xdb" + Chars(220, 9) + "\xdb");
  EXPECT_EQ(ReadCell(low, 16, 25), (ScreenCell{'x', 0x1F}));
  EXPECT_EQ(ReadCell(low, 16, 24), (ScreenCell{'x', 7}));
}

TEST(DrawShadowBoxTest, ShadowDimsEachCellsOwnColour) {
  ScreenGrid screen = Background();
  WriteAt(screen, 31, 4, AttributeOf(9, 4), "b");  // light blue on red
  WriteAt(screen, 32, 4, AttributeOf(8, 2), "g");  // dark grey on green
  WriteAt(screen, 33, 4, AttributeOf(3, 5), "c");  // cyan on magenta
  DrawShadowBox(screen, 30, 1, 32, 3, 1, 0);
  EXPECT_EQ(ReadCell(screen, 31, 4), (ScreenCell{'b', 1}));
  EXPECT_EQ(ReadCell(screen, 32, 4), (ScreenCell{'g', 8}));
  EXPECT_EQ(ReadCell(screen, 33, 4), (ScreenCell{'c', 3}));
}

}  // namespace
