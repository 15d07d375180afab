/*
 * Checks the vertical list by typing scripted keys into it and reading the screen cells and the
 * returned choice. Fixture keeps a copy of the screen at every wait, so Seen[i] shows the list
 * after i keys have acted, while Ui.Screen shows what is left at the end. Most cases share
 * FileList, whose separator and dimmed item give the cursor something to skip. A script has to
 * finish with a key that ends the list.
 */
#include "utility/menu_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/screen_text.h"
#include "tests/support/screen_cells.h"
#include "tests/support/scripted_keys.h"

namespace {

// A screen of dots with its copy in slot 2, and a keyboard that types the
// keys and keeps the screen as it was at every wait for a key.
struct Fixture {
  explicit Fixture(std::vector<KeyStroke> keys) {
    VideoSetup(Ui.Screen);
    for (int row = 1; row <= ScreenRows; ++row) {
      WriteAt(Ui.Screen, 1, row, 0x02, std::string(ScreenColumns, '.'));
    }
    // Slot 2 is what RunMenuList restores after Left or Right, so the test plays the part of the
    // bar here.
    SaveScreen(Ui.Slots, Ui.Screen, 2);
    // Copies the screen before handing over the next key, so the highlight and help line of that
    // wait are in the copy. The lambda holds this, so a Fixture has to stay where it was built.
    Ui.Keys.Next = [this, next = ScriptedKeys(std::move(keys))]() {
      Seen.push_back(Ui.Screen);
      return next();
    };
  }
  TextUi Ui;
  std::vector<ScreenGrid> Seen;
};

// Items: Open, Save as, a separator, Print (dimmed), Exit; box at column 5,
// row 3, so the items stand from column 7 on rows 4 to 8, 7 columns wide.
MenuList FileList() {
  MenuList list;
  InitMenuList(list);
  list.X = 5;
  list.Y = 3;
  list.Count = 5;
  list.Items = {"Open", "Save as", "", "Print", "Exit"};
  list.Help = {"Open a file", "Save it under another name", "", "Print it", "Leave"};
  // Kinds counts from 0, so these are items 3 and 4; the others keep the Selectable that
  // InitMenuList gave them.
  list.Kinds[2] = ItemKind::Separator;
  list.Kinds[3] = ItemKind::Dimmed;
  return list;
}

const std::uint8_t Normal = AttributeOf(15, 0);
const std::uint8_t Highlight = AttributeOf(15, 1);
// The list's NormalFg of 15 is expected to dim to 7, on the same background.
const std::uint8_t Dim = AttributeOf(7, 0);

TEST(InitMenuListTest, Defaults) {
  MenuList list;
  // Fields of several sorts are spoiled first, so the checks prove a full reset.
  list.X = 9;
  list.Count = 3;
  list.LeaveOnLeftRight = true;
  list.Items[0] = "x";
  list.Kinds[1] = ItemKind::Dimmed;
  InitMenuList(list);
  EXPECT_EQ(list.X, 1);
  EXPECT_EQ(list.Y, 2);
  EXPECT_EQ(list.NormalFg, 15);
  EXPECT_EQ(list.NormalBg, 0);
  EXPECT_EQ(list.HighlightFg, 15);
  EXPECT_EQ(list.HighlightBg, 1);
  EXPECT_EQ(list.FrameFg, 1);
  EXPECT_EQ(list.FrameBg, 0);
  EXPECT_EQ(list.Count, 0);
  EXPECT_FALSE(list.LeaveOnLeftRight);
  for (int i = 0; i < MenuListMaxItems; ++i) {
    EXPECT_EQ(list.Items[static_cast<std::size_t>(i)], "");
    EXPECT_EQ(list.Help[static_cast<std::size_t>(i)], "");
    EXPECT_EQ(list.Kinds[static_cast<std::size_t>(i)], ItemKind::Selectable);
  }
}

TEST(RunMenuListTest, DrawsTheBoxItemsAndHighlight) {
  Fixture f({Typed(KeyEnter)});
  // Starts on item 2, so the highlight and the help line must follow the index passed in and not
  // simply the first item.
  ListChoice choice{0, 2};
  RunMenuList(f.Ui, FileList(), choice);
  ASSERT_EQ(f.Seen.size(), 1u);
  const ScreenGrid& s = f.Seen[0];
  // Box columns 5 to 15 (7 + 3 + 5), rows 3 to 9.
  EXPECT_EQ(CharsAt(s, 5, 3, 11), "\xdb" + std::string(9, '\xdf') + "\xdb");
  EXPECT_EQ(CharsAt(s, 5, 9, 11), "\xdb" + std::string(9, '\xdc') + "\xdb");
  // The text Open is padded to the 7 columns of Save as, with one blank and one edge on either
  // side: 11 columns in all.
  EXPECT_EQ(CharsAt(s, 5, 4, 11), "\xdd Open    \xde");
  EXPECT_EQ(AttrAt(s, 5, 4), AttributeOf(1, 0));
  EXPECT_EQ(CharsAt(s, 7, 5, 7), "Save as");
  // The width of 7 plus the blank on either side gives 9 columns, starting just inside the left
  // edge at column 5.
  EXPECT_EQ(CharsAt(s, 6, 6, 9), std::string(9, '\xc4')) << "separator across the box";
  EXPECT_EQ(AttrAt(s, 6, 6), AttributeOf(1, 0));
  EXPECT_EQ(CharsAt(s, 7, 7, 7), "Print  ");
  for (int c = 7; c < 14; ++c) {
    EXPECT_EQ(AttrAt(s, c, 4), Normal);
    EXPECT_EQ(AttrAt(s, c, 5), Highlight) << "the start item";
    EXPECT_EQ(AttrAt(s, c, 7), Dim);
    EXPECT_EQ(AttrAt(s, c, 8), Normal);
  }
  // Shadow to the right and below; the screen around stays.
  EXPECT_EQ(ReadCell(s, 16, 5), (ScreenCell{'.', 2}));
  EXPECT_EQ(ReadCell(s, 16, 10), (ScreenCell{'.', 2}));
  EXPECT_EQ(ReadCell(s, 17, 5), (ScreenCell{'.', 2}));
  EXPECT_EQ(ReadCell(s, 4, 5), (ScreenCell{'.', 2}));
  // The help line of the start item, centred on row 24.
  EXPECT_EQ(CharsAt(s, 1, 24, 80), CentreText("Save it under another name", 80));
  // The help text has 26 characters, so (80 - 26) / 2 = 27 blanks come before it and the S stands
  // in column 28.
  EXPECT_EQ(AttrAt(s, 28, 24), AttributeOf(7, 0)) << "capital S in light grey";

  EXPECT_EQ(choice.Key, KeyEnter);
  EXPECT_EQ(choice.Index, 2);
}

TEST(RunMenuListTest, UpAndDownGoRoundTheSelectableItems) {
  struct Case {
    const char* Name;
    std::uint8_t Start;
    std::vector<std::uint8_t> Moves;
    std::uint8_t Chosen;
  };
  // Only items 1, 2 and 5 are Selectable. Down from 2 tries 3 and 4 and stops at 5, and three
  // Downs from 1 go 2, 5 and back to 1. A start on item 3 or 4 is accepted as it is; only moving
  // looks at the kind.
  const std::vector<Case> cases = {
      {"up from the first wraps to the last", 1, {KeyUp}, 5},
      {"down from the last wraps to the first", 5, {KeyDown}, 1},
      {"down skips the separator and the dimmed item", 2, {KeyDown}, 5},
      {"up skips them too", 5, {KeyUp}, 2},
      {"all the way round", 1, {KeyDown, KeyDown, KeyDown}, 1},
      {"start 0 is item 1", 0, {}, 1},
      {"start above the count is item 1", 6, {}, 1},
      {"start on the dimmed item is kept", 4, {}, 4},
      {"down from the dimmed item", 4, {KeyDown}, 5},
      {"up from the dimmed item", 4, {KeyUp}, 2},
      {"up from the separator", 3, {KeyUp}, 2},
      {"other keys do nothing", 2, {KeyHome, KeyEnd, KeyPgUp, KeyPgDn, KeyLeft, KeyRight}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<KeyStroke> keys;
    for (const std::uint8_t k : c.Moves) keys.push_back(Extended(k));
    // Typed in every case after the moves, so each one also shows that a letter leaves the cursor
    // where it is.
    keys.push_back(Typed('q'));  // letters do nothing: no hot keys
    keys.push_back(Typed(KeyEnter));
    Fixture f(keys);
    ListChoice choice{0, c.Start};
    RunMenuList(f.Ui, FileList(), choice);
    EXPECT_EQ(choice.Key, KeyEnter);
    EXPECT_EQ(choice.Index, c.Chosen);
    // The chosen item stays highlighted after Enter.
    EXPECT_EQ(AttrAt(f.Ui.Screen, 7, 3 + c.Chosen), Highlight);
  }
}

TEST(RunMenuListTest, TypedCharacterWithAnArrowsCodeActsAsTheArrow) {
  // The list compares only the code that GetKey returns, so a typed character with KeyDown's code
  // moves the cursor from item 1 to item 2.
  Fixture f({Typed(KeyDown), Typed(KeyEnter)});
  ListChoice choice{0, 1};
  RunMenuList(f.Ui, FileList(), choice);
  EXPECT_EQ(choice.Index, 2);
}

TEST(RunMenuListTest, ItemLeftIsDrawnInTheColoursOfItsKind) {
  // From item 4 on row 7, Down goes to item 5 on row 8; Up then skips 4 and 3 and lands on item 2
  // on row 5.
  Fixture f({Extended(KeyDown), Extended(KeyUp), Typed(KeyEnter)});
  ListChoice choice{0, 4};  // the dimmed item
  RunMenuList(f.Ui, FileList(), choice);
  ASSERT_EQ(f.Seen.size(), 3u);
  for (int c = 7; c < 14; ++c) {
    EXPECT_EQ(AttrAt(f.Seen[0], c, 7), Highlight);
    EXPECT_EQ(AttrAt(f.Seen[1], c, 7), Dim) << "dimmed again, not in the normal colours";
    EXPECT_EQ(AttrAt(f.Seen[1], c, 8), Highlight);
    EXPECT_EQ(AttrAt(f.Seen[2], c, 8), Normal);
    EXPECT_EQ(AttrAt(f.Seen[2], c, 5), Highlight);
  }
  EXPECT_EQ(choice.Index, 2);
}

TEST(RunMenuListTest, EscEndsWithTheListOnTheScreenAndNothingHighlighted) {
  Fixture f({Extended(KeyDown), Typed(KeyEsc)});
  ListChoice choice{0, 1};
  RunMenuList(f.Ui, FileList(), choice);
  EXPECT_EQ(choice.Key, KeyEsc);
  EXPECT_EQ(choice.Index, 0);
  EXPECT_EQ(CharsAt(f.Ui.Screen, 7, 4, 4), "Open");
  // Down had moved the highlight to item 2 on row 5, so normal colours there show that Esc took
  // the highlight off.
  EXPECT_EQ(AttrAt(f.Ui.Screen, 7, 5), Normal);
}

TEST(RunMenuListTest, HelpLineIsBlankedAfterEveryKey) {
  Fixture f({Extended(KeyDown), Typed(KeyEsc)});
  ListChoice choice{0, 1};
  RunMenuList(f.Ui, FileList(), choice);
  ASSERT_EQ(f.Seen.size(), 2u);
  EXPECT_EQ(CharsAt(f.Seen[0], 1, 24, 80), CentreText("Open a file", 80));
  // The second wait already shows the help of item 2: the row is blanked after the key and then
  // filled again before the next wait.
  EXPECT_EQ(CharsAt(f.Seen[1], 1, 24, 80), CentreText("Save it under another name", 80));
  // After the key that closed the list, too.
  EXPECT_EQ(CharsAt(f.Ui.Screen, 1, 24, 80), std::string(80, ' '));
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(AttrAt(f.Ui.Screen, c, 24), 7);
  // An item without help shows a blank help line.
  Fixture g({Typed(KeyEnter)});
  MenuList bare = FileList();
  bare.Help[0] = "";
  choice = {0, 1};
  RunMenuList(g.Ui, bare, choice);
  EXPECT_EQ(CharsAt(g.Seen[0], 1, 24, 80), std::string(80, ' '));
}

TEST(RunMenuListTest, LeftAndRightEndTheListOnlyWhenAsked) {
  for (const std::uint8_t key : {KeyLeft, KeyRight}) {
    // Down comes first, so the cursor stands on item 2 and an Index of 0 is clearly not the item
    // under it.
    Fixture f({Extended(KeyDown), Extended(key)});
    // Taken before the list is drawn, when the screen still equals slot 2; comparing all cells
    // afterwards also covers the box and the help row.
    const ScreenCells under = f.Ui.Screen.Cells;
    MenuList list = FileList();
    list.LeaveOnLeftRight = true;
    ListChoice choice{0, 1};
    RunMenuList(f.Ui, list, choice);
    EXPECT_EQ(choice.Key, key);
    EXPECT_EQ(choice.Index, 0);
    EXPECT_EQ(f.Ui.Screen.Cells, under) << "slot 2 restored: the list is gone";
  }
  // LeaveOnLeftRight is false in FileList, so both arrows are ignored and the list waits on for
  // Enter.
  Fixture f({Extended(KeyLeft), Extended(KeyRight), Typed(KeyEnter)});
  ListChoice choice{0, 5};
  RunMenuList(f.Ui, FileList(), choice);
  EXPECT_EQ(choice.Key, KeyEnter);
  EXPECT_EQ(choice.Index, 5);
}

TEST(RunMenuListTest, AtIsTheItemTheCursorStoodOnWhateverEndedTheList) {
  struct Case {
    const char* Name;
    std::vector<KeyStroke> Keys;
    std::uint8_t Key;
    std::uint8_t At;
  };
  // The cursor starts on item 1 in each case. Up wraps round to item 5, and the key that ends the
  // list does not move it any more, so At is 5 for Esc and Right alike.
  const std::vector<Case> cases = {
      {"Esc on Save as", {Extended(KeyDown), Typed(KeyEsc)}, KeyEsc, 2},
      {"Esc on Exit, round the ring", {Extended(KeyUp), Typed(KeyEsc)}, KeyEsc, 5},
      {"Right on Exit", {Extended(KeyUp), Extended(KeyRight)}, KeyRight, 5},
      {"Enter on Open", {Typed(KeyEnter)}, KeyEnter, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Fixture f(c.Keys);
    MenuList list = FileList();
    list.LeaveOnLeftRight = true;
    ListChoice choice{0, 1};
    RunMenuList(f.Ui, list, choice);
    EXPECT_EQ(choice.Key, c.Key);
    EXPECT_EQ(choice.At, c.At);
  }
}

TEST(RunMenuListTest, ANoticeTakesTheHelpRowUntilTheNextKey) {
  Fixture f({Extended(KeyDown), Typed(KeyEsc)});
  f.Ui.Notice = "Saved";
  ListChoice choice{0, 1};
  RunMenuList(f.Ui, FileList(), choice);
  ASSERT_EQ(f.Seen.size(), 2u);
  EXPECT_EQ(CharsAt(f.Seen[0], 1, 24, 80), CentreText("Saved", 80));
  // The notice has 5 characters, so (80 - 5) / 2 = 37 blanks come before it and the S is in column
  // 38.
  EXPECT_EQ(AttrAt(f.Seen[0], 38, 24), AttributeOf(CharClassColour('S'), 0));
  // The cursor's item is highlighted all the same.
  EXPECT_EQ(AttrAt(f.Seen[0], 7, 4), Highlight);
  // Down has cleared the notice and moved to item 2, so the second wait shows that item's help.
  EXPECT_EQ(CharsAt(f.Seen[1], 1, 24, 80), CentreText("Save it under another name", 80));
  EXPECT_TRUE(f.Ui.Notice.empty()) << "shown once";
}

TEST(RunMenuListTest, CallersListIsNotChanged) {
  const MenuList list = FileList();
  Fixture f({Extended(KeyDown), Typed(KeyEnter)});
  ListChoice choice{0, 1};
  // A copy goes in and is compared with the original, which is const, after the cursor has moved
  // and an item was chosen.
  MenuList mine = list;
  RunMenuList(f.Ui, mine, choice);
  EXPECT_EQ(mine.Items, list.Items);
  EXPECT_EQ(mine.Count, list.Count);
}

TEST(RunMenuListTest, LongTextsAreCutAndUnusualListsEndCleanly) {
  Fixture f({Extended(KeyDown), Typed(KeyEnter)});
  MenuList list;
  InitMenuList(list);
  list.X = 1;
  list.Y = 2;
  list.Count = 2;
  // The 40 letters are cut to 30, which sets the width: texts take columns 3 to 32, column 33 is
  // blank and the right edge is at 34.
  list.Items = {std::string(40, 'A'), "B"};
  list.Help = {std::string(100, 'h'), "b"};
  ListChoice choice{0, 1};
  RunMenuList(f.Ui, list, choice);
  // 30 columns of item text: the box ends at column 1 + 30 + 3.
  EXPECT_EQ(ReadCell(f.Seen[0], 34, 2).Char, 0xdb);
  EXPECT_EQ(CharsAt(f.Seen[0], 3, 3, 31), std::string(30, 'A') + " ");
  // The 100 characters of help are cut to 80, exactly the width of the row, so centring leaves no
  // blank on either side.
  EXPECT_EQ(CharsAt(f.Seen[0], 1, 24, 80).substr(0, 80).find(' '), std::string::npos)
      << "the help line fills the row";
  EXPECT_EQ(choice.Index, 2);

  // No Selectable item: Up and Down stay; Count 0 chooses nothing.
  Fixture g({Extended(KeyDown), Typed(KeyEnter)});
  MenuList dim = FileList();
  for (auto& k : dim.Kinds) k = ItemKind::Dimmed;
  choice = {0, 3};
  RunMenuList(g.Ui, dim, choice);
  // Down tries every item, finds none Selectable and stays on 3; Enter then returns 3 although
  // that item is dimmed.
  EXPECT_EQ(choice.Index, 3);

  Fixture h({Extended(KeyDown), Typed(KeyEnter)});
  // With no items the cursor is at 0, so Down has nothing to move and Enter hands back that 0,
  // even though the start index was 1.
  MenuList empty;
  InitMenuList(empty);
  choice = {0, 1};
  RunMenuList(h.Ui, empty, choice);
  EXPECT_EQ(choice.Key, KeyEnter);
  EXPECT_EQ(choice.Index, 0);
}

}  // namespace
