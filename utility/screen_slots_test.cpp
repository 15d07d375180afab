/*
 * Checks the slots by keeping the cells aside, changing the screen and comparing the two after a
 * restore. Patterned gives each row its own letter and attribute, so a row that came back in the
 * wrong place would show.
 */
#include "utility/screen_slots.h"

#include <gtest/gtest.h>

namespace {

ScreenGrid Patterned() {
  ScreenGrid screen;
  VideoSetup(screen);
  for (int row = 1; row <= ScreenRows; ++row) {
    // Row 1 is all B in attribute 1, row 25 all Z in attribute 25.
    WriteAt(screen, 1, row, static_cast<std::uint8_t>(row),
            std::string(ScreenColumns, static_cast<char>('A' + row)));
  }
  return screen;
}

TEST(ScreenSlotsTest, SaveAndRestoreTheWholeScreen) {
  ScreenSlots slots;
  ClearScreenSlots(slots);
  ScreenGrid screen = Patterned();
  const ScreenCells saved = screen.Cells;
  SaveScreen(slots, screen, 2);
  EXPECT_TRUE(ScreenSlotReserved(slots, 2));

  WriteAt(screen, 1, 1, 0x4F, std::string(ScreenCellCount, '#'));
  // Changes every row directly, so the test does not depend on how far the long string above runs
  // past row 1.
  for (int row = 1; row <= ScreenRows; ++row) WriteAt(screen, 1, row, 0x4F, "changed");
  // Moved after the save, so a restore that also put the cursor back would be noticed.
  PlaceCursor(screen, 40, 12);
  RestoreScreen(slots, screen, 2);
  EXPECT_EQ(screen.Cells, saved);
  EXPECT_EQ(screen.CursorColumn, 40) << "the cursor is not part of a save";
  EXPECT_EQ(screen.CursorRow, 12);

  // A second save into the same slot replaces the first.
  WriteAt(screen, 1, 1, 7, "second");
  const ScreenCells second = screen.Cells;
  SaveScreen(slots, screen, 2);
  WriteAt(screen, 1, 1, 7, "third!");
  RestoreScreen(slots, screen, 2);
  EXPECT_EQ(screen.Cells, second);
}

TEST(ScreenSlotsTest, EmptyFreedAndOutOfRangeSlotsDoNothing) {
  ScreenSlots slots;
  ScreenGrid screen = Patterned();
  const ScreenCells before = screen.Cells;
  RestoreScreen(slots, screen, 3);  // never reserved
  EXPECT_EQ(screen.Cells, before);

  SaveScreen(slots, screen, 10);
  FreeScreenSlot(slots, 10);
  EXPECT_FALSE(ScreenSlotReserved(slots, 10));
  // Makes the screen differ from what slot 10 held, so that a restore from the freed slot could
  // not go unseen.
  WriteAt(screen, 1, 1, 7, "after");
  const ScreenCells changed = screen.Cells;
  RestoreScreen(slots, screen, 10);
  EXPECT_EQ(screen.Cells, changed);

  for (const int n : {0, 11, -1, 255}) {
    SaveScreen(slots, screen, n);
    ReserveScreenSlot(slots, n);
    EXPECT_FALSE(ScreenSlotReserved(slots, n));
    RestoreScreen(slots, screen, n);
    FreeScreenSlot(slots, n);
  }
  EXPECT_EQ(screen.Cells, changed);
  // Also catches a number out of range that landed in a real slot: 10 was freed above and 1 to 9
  // were never filled.
  for (int n = 1; n <= ScreenSlotCount; ++n) EXPECT_FALSE(ScreenSlotReserved(slots, n));
}

TEST(ScreenSlotsTest, ReserveKeepsAndClearEmptiesEverySlot) {
  ScreenSlots slots;
  ScreenGrid screen = Patterned();
  SaveScreen(slots, screen, 1);
  ReserveScreenSlot(slots, 1);  // already there: the saved screen stays
  // A grid without the pattern, so that equal cells can only have come from the slot.
  ScreenGrid other;
  VideoSetup(other);
  RestoreScreen(slots, other, 1);
  EXPECT_EQ(other.Cells, screen.Cells);

  for (int n = 1; n <= ScreenSlotCount; ++n) ReserveScreenSlot(slots, n);
  for (int n = 1; n <= ScreenSlotCount; ++n) EXPECT_TRUE(ScreenSlotReserved(slots, n));
  ClearScreenSlots(slots);
  for (int n = 1; n <= ScreenSlotCount; ++n) EXPECT_FALSE(ScreenSlotReserved(slots, n));
}

}  // namespace
