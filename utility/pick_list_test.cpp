/*
 * Tests building a pick list and running it with scripted keys. Picker fills the screen with
 * points, remembers it in Under, and records the screen at each request for a key, so a test can
 * check both what was shown and that the background came back. The mailer list serves as the
 * sample in most of the tests.
 */
#include "utility/pick_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screen_cells.h"
#include "tests/support/scripted_keys.h"

namespace {

const std::uint8_t Highlight = AttributeOf(15, 1);

// The key source holds a pointer to this object, so a Picker must stay where it was constructed
// and not be copied or moved.
struct Picker {
  explicit Picker(std::vector<KeyStroke> keys) {
    VideoSetup(Ui.Screen);
    for (int row = 1; row <= ScreenRows; ++row) {
      WriteAt(Ui.Screen, 1, row, 0x02, std::string(ScreenColumns, '.'));
    }
    // Taken after the points are written and before a list is drawn; it is what the restored
    // screen must equal.
    Under = Ui.Screen.Cells;
    Ui.Keys.Next = [this, next = ScriptedKeys(std::move(keys))]() {
      // The screen is stored before the key is handed over, so Seen[n] shows the effect of the
      // first n keys.
      Seen.push_back(Ui.Screen);
      return next();
    };
  }
  TextUi Ui;
  ScreenCells Under;
  std::vector<ScreenGrid> Seen;
};

// The widest texts have 15 characters and there are five items, which gives the box its 19 columns
// and 7 rows.
MenuList Mailers() {
  return PickList(20, 3, {{"None", "No Front End Mailer"},
                          {"FrontDoor v2.02", "Front Door v2.02 NonCommercial"},
                          {"FrontDoor v2.1x", "Front Door v2.11, v2.12"},
                          {"FrontDoor v2.20", "Front Door v2.20 Multiline"},
                          {"InterMail", "Intermail v2.2x"}});
}

TEST(PickListTest, BuildsAListWithTheDefaults) {
  const MenuList list = Mailers();
  EXPECT_EQ(list.X, 20);
  EXPECT_EQ(list.Y, 3);
  EXPECT_EQ(list.Count, 5);
  EXPECT_EQ(list.Items[4], "InterMail");
  EXPECT_EQ(list.Help[1], "Front Door v2.02 NonCommercial");
  EXPECT_FALSE(list.LeaveOnLeftRight);
  EXPECT_EQ(list.NormalFg, 15);
  EXPECT_EQ(list.FrameFg, 1);
  EXPECT_EQ(list.Kinds[0], ItemKind::Selectable);
}

// The twenty-first item must be dropped quietly, with the first twenty kept in order.
TEST(PickListTest, MoreThanTwentyItemsAreLeftOut) {
  const MenuList list =
      PickList(1, 1, {{"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}, {"5", ""}, {"6", ""},
                      {"7", ""}, {"8", ""}, {"9", ""}, {"10", ""}, {"11", ""}, {"12", ""},
                      {"13", ""}, {"14", ""}, {"15", ""}, {"16", ""}, {"17", ""}, {"18", ""},
                      {"19", ""}, {"20", ""}, {"21", ""}});
  EXPECT_EQ(list.Count, 20);
  EXPECT_EQ(list.Items[19], "20");
}

TEST(PickOneTest, ChoosesFromTheStartItemAndRestoresTheScreen) {
  // The cursor starts on item 3, ignores Left and Right, and moves to 4 with Down; had either key
  // moved it or ended the list, the result would differ.
  Picker p({Extended(KeyLeft), Extended(KeyRight), Extended(KeyDown), Typed(KeyEnter)});
  EXPECT_EQ(PickOne(p.Ui, Mailers(), 3), 4);
  // The mailer list: a box from column 20, row 3 to column 38, row 9.
  const ScreenGrid& first = p.Seen[0];
  EXPECT_EQ(ReadCell(first, 20, 3).Char, 0xdb);
  EXPECT_EQ(ReadCell(first, 38, 9).Char, 0xdb);
  EXPECT_EQ(ReadCell(first, 39, 9).Char, '.');
  // Item n is on row 3 + n, so the start item 3 is on row 6.
  EXPECT_EQ(CharsAt(first, 22, 6, 15), "FrontDoor v2.1x");
  EXPECT_EQ(ReadCell(first, 22, 6).Attr, Highlight) << "the current choice";
  // Left and Right did nothing; the screen under the list is back.
  EXPECT_EQ(ReadCell(p.Seen[2], 22, 6).Attr, Highlight);
  EXPECT_EQ(p.Ui.Screen.Cells, p.Under);
}

TEST(PickOneTest, EscChoosesNothing) {
  // Down moves the cursor to item 2 first, so the 0 shows that Esc does not return the item under
  // the cursor.
  Picker p({Extended(KeyDown), Typed(KeyEsc)});
  EXPECT_EQ(PickOne(p.Ui, Mailers(), 1), 0);
  EXPECT_EQ(p.Ui.Screen.Cells, p.Under);
}

TEST(RunPickListTest, ShownAgainOnTheItemJustUsedUntilEsc) {
  // Enter on item 2 shows the list again there, so one more Down reaches item 3; starting over at
  // item 1 would give 2 twice.
  Picker p({Extended(KeyDown), Typed(KeyEnter), Extended(KeyDown), Typed(KeyEnter),
            Typed(KeyEsc)});
  std::vector<int> chosen;
  const std::uint8_t last = RunPickList(p.Ui, Mailers(), 1, [&](std::uint8_t item) {
    chosen.push_back(item);
    WriteAt(p.Ui.Screen, 50, 20, 0x4F, "picker box");  // an action's own box
    return true;
  });
  EXPECT_EQ(chosen, (std::vector<int>{2, 3}));
  // Item 3 was the last one used, yet Esc resets the result to 0.
  EXPECT_EQ(last, 0) << "ended by Esc";
  // After the first Enter the list came back with item 2 highlighted.
  ASSERT_EQ(p.Seen.size(), 5u);
  // Seen[2] follows Down and Enter. Item 2 is on row 5 and item 1 on row 4, which must be back in
  // normal colours.
  EXPECT_EQ(ReadCell(p.Seen[2], 22, 5).Attr, Highlight);
  EXPECT_EQ(ReadCell(p.Seen[2], 22, 4).Attr, AttributeOf(15, 0));
  EXPECT_EQ(p.Ui.Screen.Cells, p.Under) << "the action's box went with the list";
}

TEST(RunPickListTest, ActionCanEndTheList) {
  // The first Enter uses item 1 and keeps the list open; Down and Enter then use item 2, which
  // ends it without Esc, so its number is the result.
  Picker p({Typed(KeyEnter), Extended(KeyDown), Typed(KeyEnter)});
  int calls = 0;
  const std::uint8_t last = RunPickList(p.Ui, Mailers(), 1, [&](std::uint8_t item) {
    ++calls;
    return item == 1;  // again after item 1, done after item 2
  });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(last, 2);
  EXPECT_EQ(p.Ui.Screen.Cells, p.Under);
}

}  // namespace
