/*
 * Checks the menu table and the bar by playing scripted keys against a three-menu bar and reading
 * back screen cells. Bar sets up the screen, the slots and the menus, and records the screen at
 * each wait for a key, so a test can look at moments in the middle of a run as well as at the end.
 * The table tests work on MenuTable directly and need no keys.
 */
#include "utility/menu_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screen_cells.h"
#include "tests/support/scripted_keys.h"

namespace {

const std::uint8_t Closed = AttributeOf(15, 1);
const std::uint8_t Open = AttributeOf(15, 3);

// Three menus on row 1: " File " at column 2, " Edit " at 10, " Help " at
// 18, with two, three and one items. The base screen in slot 1 is dots.
struct Bar {
  explicit Bar(std::vector<KeyStroke> keys) {
    VideoSetup(Ui.Screen);
    ClearScreenSlots(Ui.Slots);
    ClearMenuTable(Table, Ui.Screen);
    for (int row = 1; row <= ScreenRows; ++row) {
      WriteAt(Ui.Screen, 1, row, 0x02, std::string(ScreenColumns, '.'));
    }
    // Saved before any menu is drawn, since RunMenuBar restores slot 1 first and the tests expect
    // dots wherever no title or list stands.
    SaveScreen(Ui.Slots, Ui.Screen, 1);
    Add(1, " File ", 2, {"Save", "Exit"});
    Add(2, " Edit ", 10, {"Cut", "Copy", "Paste"});
    Add(3, " Help ", 18, {"About"});
    // The screen is copied before the key is handed over, so Seen[0] shows what stood there before
    // the first key acted. The lambda holds this, so a Bar has to stay where it was built.
    Ui.Keys.Next = [this, next = ScriptedKeys(std::move(keys))]() {
      Seen.push_back(Ui.Screen);
      return next();
    };
  }
  void Add(int n, const char* title, std::uint8_t x, std::vector<const char*> items) {
    NewMenu(Table, n);
    Menu menu;
    InitMenu(menu);
    menu.Title = title;
    menu.TitleX = x;
    // The list's box starts in the title's column and its texts two columns further right: column
    // 12 for Edit, whose title is at 10.
    menu.List.X = x;
    menu.List.Count = static_cast<std::uint8_t>(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) menu.List.Items[i] = items[i];
    StoreMenu(Table, n, menu);
  }
  TextUi Ui;
  MenuTable Table;
  std::vector<ScreenGrid> Seen;
};

TEST(InitMenuTest, DefaultsWithLeftAndRightLeavingTheList) {
  Menu menu;
  // Some fields are changed first, so the checks show that InitMenu resets a used menu and does
  // not merely leave a new one alone.
  menu.Title = "x";
  menu.TitleX = 5;
  menu.List.LeaveOnLeftRight = false;
  menu.List.Count = 4;
  InitMenu(menu);
  EXPECT_EQ(menu.Title, "");
  EXPECT_EQ(menu.TitleX, 1);
  EXPECT_EQ(menu.TitleY, 1);
  EXPECT_EQ(menu.TitleFg, 15);
  EXPECT_EQ(menu.TitleBg, 1);
  EXPECT_EQ(menu.OpenFg, 15);
  EXPECT_EQ(menu.OpenBg, 3);
  EXPECT_TRUE(menu.List.LeaveOnLeftRight);
  EXPECT_EQ(menu.List.Count, 0);
  EXPECT_EQ(menu.List.X, 1);
  EXPECT_EQ(menu.List.Y, 2);
}

TEST(MenuTableTest, SlotsAreFilledStoredAndFreed) {
  MenuTable table;
  ScreenGrid screen;
  VideoSetup(screen);
  ClearMenuTable(table, screen);
  EXPECT_FALSE(CursorVisible(screen)) << "menus run with the cursor hidden";

  Menu menu;
  InitMenu(menu);
  menu.Title = "One";
  StoreMenu(table, 1, menu);  // no record yet: nothing stored
  EXPECT_FALSE(table.Slot[0]);
  NewMenu(table, 1);
  ASSERT_TRUE(table.Slot[0]);
  EXPECT_EQ(table.Slot[0]->Title, "");
  EXPECT_TRUE(table.Slot[0]->List.LeaveOnLeftRight);
  StoreMenu(table, 1, menu);
  EXPECT_EQ(table.Slot[0]->Title, "One");
  NewMenu(table, 1);  // already there: kept
  EXPECT_EQ(table.Slot[0]->Title, "One");

  NewMenu(table, 2);
  // Slot 3 stays empty, so the menu in slot 4 is not counted and the result is 2.
  NewMenu(table, 4);
  EXPECT_EQ(MenuCount(table), 2) << "up to the first empty slot";
  // Slot n is found at index n - 1, so 0 and -3 would fall before the array and 11 behind it; all
  // three must be turned away.
  for (const int n : {0, 11, -3}) {
    NewMenu(table, n);
    StoreMenu(table, n, menu);
  }
  EXPECT_EQ(MenuCount(table), 2);
  FreeAllMenus(table);
  for (const auto& slot : table.Slot) EXPECT_FALSE(slot);
}

TEST(RunMenuBarTest, EnterChoosesAndLeavesTheOpenMenuOnTheScreen) {
  Bar bar({Extended(KeyDown), Typed(KeyEnter)});
  std::uint8_t menu = 2;
  std::uint8_t item = 1;
  RunMenuBar(bar.Ui, bar.Table, menu, item);
  EXPECT_EQ(menu, 2);
  EXPECT_EQ(item, 2);
  const ScreenGrid& s = bar.Ui.Screen;
  // Each title is 6 columns wide, so File fills 2 to 7 and Edit starts at 10, which leaves two
  // dots between them; three titles and two gaps make 22 columns.
  EXPECT_EQ(CharsAt(s, 2, 1, 22), " File .. Edit .. Help ");
  EXPECT_EQ(AttrAt(s, 2, 1), Closed);
  EXPECT_EQ(AttrAt(s, 10, 1), Open);
  EXPECT_EQ(AttrAt(s, 18, 1), Closed);
  // Item 2 stands on row 2 + 2 = 4, and is padded to the 5 columns of Paste, the longest text in
  // that list.
  EXPECT_EQ(CharsAt(s, 12, 4, 5), "Copy ");
  // Slot 2 holds the bar without any open list.
  ScreenGrid under;
  VideoSetup(under);
  // Restored into a separate screen, so the result left by the bar is not overwritten.
  RestoreScreen(bar.Ui.Slots, under, 2);
  EXPECT_EQ(AttrAt(under, 10, 1), Closed);
  EXPECT_EQ(CharsAt(under, 12, 4, 5), ".....");
}

TEST(RunMenuBarTest, EscEndsTheBarWith27And0) {
  // Right and Down move the bar to item 2 of menu 2 first, so the 27 and 0 cannot be mistaken for
  // start values left unchanged.
  Bar bar({Extended(KeyRight), Extended(KeyDown), Typed(KeyEsc)});
  std::uint8_t menu = 1;
  std::uint8_t item = 2;
  RunMenuBar(bar.Ui, bar.Table, menu, item);
  EXPECT_EQ(menu, MenuBarEscaped);
  EXPECT_EQ(menu, 27);
  EXPECT_EQ(item, 0);
}

TEST(RunMenuBarTest, EscLeavesWhereTheBarWasWhenAsked) {
  struct Case {
    const char* Name;
    std::vector<KeyStroke> Keys;
    std::uint8_t Menu;
    std::uint8_t Item;
  };
  // The second case goes to menu 2 at item 1 and then down to item 2. The third goes left from
  // menu 1 round to menu 3, where the start item 2 no longer counts and the cursor stands on item
  // 1.
  const std::vector<Case> cases = {
      {"on the start item", {Typed(KeyEsc)}, 1, 2},
      {"in the next menu, moved down", {Extended(KeyRight), Extended(KeyDown), Typed(KeyEsc)}, 2, 2},
      {"in the last menu, round from the first", {Extended(KeyLeft), Typed(KeyEsc)}, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Bar bar(c.Keys);
    std::uint8_t menu = 1;
    std::uint8_t item = 2;
    MenuBarPlace escapedAt;
    RunMenuBar(bar.Ui, bar.Table, menu, item, &escapedAt);
    EXPECT_EQ(menu, MenuBarEscaped);
    EXPECT_EQ(item, 0);
    EXPECT_EQ(escapedAt.Menu, c.Menu);
    EXPECT_EQ(escapedAt.Item, c.Item);
  }
  // After Enter the place is left as it was.
  Bar bar({Typed(KeyEnter)});
  std::uint8_t menu = 2;
  std::uint8_t item = 3;
  // The bar has three menus, so a 9 can only be the value put in here; finding it afterwards shows
  // that Enter does not write the place.
  MenuBarPlace escapedAt{9, 9};
  RunMenuBar(bar.Ui, bar.Table, menu, item, &escapedAt);
  EXPECT_EQ(menu, 2);
  EXPECT_EQ(escapedAt.Menu, 9);
  EXPECT_EQ(escapedAt.Item, 9);
}

TEST(RunMenuBarTest, LeftAndRightMoveBetweenMenusAndWrap) {
  struct Case {
    const char* Name;
    std::uint8_t StartMenu;
    std::uint8_t StartItem;
    std::vector<std::uint8_t> Moves;
    std::uint8_t Menu;
    std::uint8_t Item;
  };
  // Enter is added after the moves of each case. In "right then down" the bar goes from menu 1 to
  // item 1 of menu 2, and two Downs bring it to item 3; in "right twice and left" it passes
  // through menus 2 and 3 and ends in 2.
  const std::vector<Case> cases = {
      {"left in the first opens the last", 1, 2, {KeyLeft}, 3, 1},
      {"right in the last opens the first", 3, 1, {KeyRight}, 1, 1},
      {"right then down", 1, 2, {KeyRight, KeyDown, KeyDown}, 2, 3},
      {"right twice and left", 1, 1, {KeyRight, KeyRight, KeyLeft}, 2, 1},
      {"the start item is used only by the first list", 2, 3, {}, 2, 3},
      {"menu number 0 starts at menu 1", 0, 1, {}, 1, 1},
      {"menu number past the menus starts at menu 1", 4, 2, {}, 1, 2},
      {"item number past the count starts at item 1", 1, 9, {}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<KeyStroke> keys;
    for (const std::uint8_t k : c.Moves) keys.push_back(Extended(k));
    keys.push_back(Typed(KeyEnter));
    Bar bar(keys);
    std::uint8_t menu = c.StartMenu;
    std::uint8_t item = c.StartItem;
    RunMenuBar(bar.Ui, bar.Table, menu, item);
    EXPECT_EQ(menu, c.Menu);
    EXPECT_EQ(item, c.Item);
  }
}

TEST(RunMenuBarTest, MenuLeftGetsItsClosedColoursAndItsListGoes) {
  Bar bar({Extended(KeyRight), Typed(KeyEnter)});
  std::uint8_t menu = 1;
  std::uint8_t item = 1;
  RunMenuBar(bar.Ui, bar.Table, menu, item);
  ASSERT_EQ(bar.Seen.size(), 2u);
  EXPECT_EQ(AttrAt(bar.Seen[0], 2, 1), Open);
  EXPECT_EQ(CharsAt(bar.Seen[0], 4, 3, 4), "Save");
  EXPECT_EQ(AttrAt(bar.Seen[1], 2, 1), Closed);
  EXPECT_EQ(AttrAt(bar.Seen[1], 10, 1), Open);
  // The File box covers columns 2 to 9 and the Edit box starts at 10, so dots at column 2 come
  // from slot 2 and not from the new list.
  EXPECT_EQ(CharsAt(bar.Seen[1], 2, 3, 2), "..") << "the File list is gone";
  EXPECT_EQ(CharsAt(bar.Seen[1], 12, 3, 3), "Cut");
}

TEST(RunMenuBarTest, StartsFromTheBaseScreen) {
  // Enter ends the first run and Esc the second, so Seen[1] is the screen of the second run at its
  // only wait.
  Bar bar({Typed(KeyEnter), Typed(KeyEsc)});
  std::uint8_t menu = 1;
  std::uint8_t item = 1;
  RunMenuBar(bar.Ui, bar.Table, menu, item);
  // What an action draws is gone when the bar runs again.
  WriteAt(bar.Ui.Screen, 30, 12, 0x4F, "dialog");
  RunMenuBar(bar.Ui, bar.Table, menu, item);
  EXPECT_EQ(CharsAt(bar.Seen[1], 30, 12, 6), "......");
  EXPECT_EQ(menu, 27);
}

TEST(RunMenuBarTest, NoMenusLeavesTheValuesAlone) {
  TextUi ui;
  VideoSetup(ui.Screen);
  // No keys are scripted, because RunMenuBar has to return before it waits for one.
  ui.Keys = ScriptedKeyboard({});
  MenuTable table;
  NewMenu(table, 2);  // slot 1 empty: the bar has no menus
  std::uint8_t menu = 5;
  std::uint8_t item = 7;
  RunMenuBar(ui, table, menu, item);
  EXPECT_EQ(menu, 5);
  EXPECT_EQ(item, 7);
}

}  // namespace
