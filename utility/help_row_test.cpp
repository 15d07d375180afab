/*
 * Checks both help row functions on a grid pre-filled with dots in 0x2C, so a cell they leave
 * alone can be told from one they write.
 */
#include "utility/help_row.h"

#include <gtest/gtest.h>

#include <string>

#include "common/screen_text.h"
#include "tests/support/screen_cells.h"

namespace {

TEST(HelpRow, ATextStandsCentredAndHighlightedOnRow24Only) {
  // The 90 characters overrun the 80 columns, so this case shows that nothing spills onto row 25.
  for (const std::string& text :
       {std::string("Saved"), std::string("Not an address: kept 2:250/10"), std::string(90, 'x')}) {
    SCOPED_TRACE(text);
    ScreenGrid screen;
    VideoSetup(screen);
    screen.Cells.fill(ScreenCell{'.', 0x2C});
    ShowOnHelpRow(screen, text);
    const std::string row = CentreText(text, 80);
    EXPECT_EQ(CharsAt(screen, 1, 24, 80), row);
    for (int column = 1; column <= 80; ++column) {
      // Columns count from 1 and the string from 0: column 80 reads row[79].
      const auto ch = static_cast<std::uint8_t>(row[static_cast<std::size_t>(column - 1)]);
      EXPECT_EQ(AttrAt(screen, column, 24), AttributeOf(CharClassColour(ch), 0)) << column;
    }
    EXPECT_EQ(CharsAt(screen, 1, 23, 80), std::string(80, '.'));
    EXPECT_EQ(CharsAt(screen, 1, 25, 80), std::string(80, '.'));
    EXPECT_EQ(AttrAt(screen, 80, 25), 0x2C);
  }
}

TEST(HelpRow, ClearedItIsBlanksInLightGreyOnBlack) {
  ScreenGrid screen;
  VideoSetup(screen);
  screen.Cells.fill(ScreenCell{'.', 0x2C});
  // Leaves highlighted text that the clearing must then overwrite.
  ShowOnHelpRow(screen, "Saved");
  ClearHelpRow(screen);
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(ReadCell(screen, column, 24), (ScreenCell{' ', 0x07})) << column;
  }
  EXPECT_EQ(ReadCell(screen, 1, 25), (ScreenCell{'.', 0x2C}));
}

}  // namespace
