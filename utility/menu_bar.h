#pragma once
// The horizontal menu bar over a table of up to ten menus, each with its
// drop-down list (utility/menu_list.h). Left and Right move between the
// menus, Enter chooses an item, Esc leaves the bar.
//
// Building a bar: for each menu n, NewMenu(table, n); fill a local Menu
// (InitMenu, then Title, TitleX, the list's X equal to TitleX, Count,
// Items, Help, Kinds); StoreMenu(table, n, menu). Then loop on RunMenuBar,
// carrying out the chosen item between calls.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/text.h"
#include "utility/menu_list.h"
#include "utility/text_ui.h"

constexpr int MenuTableSize = 10;
constexpr std::size_t MenuTitleMax = 80;

struct Menu {
  CountedString Title;  // shown on the bar, at most 80 characters
  std::uint8_t TitleX = 1;
  std::uint8_t TitleY = 1;
  std::uint8_t TitleFg = 15;  // title colours while the menu is closed
  std::uint8_t TitleBg = 1;
  std::uint8_t OpenFg = 15;  // title colours while its list is open
  std::uint8_t OpenBg = 3;
  MenuList List{.LeaveOnLeftRight = true};
};

// The defaults above: empty title at column 1, row 1, 15 on 1, open 15 on
// 3, and the InitMenuList defaults with LeaveOnLeftRight set.
void InitMenu(Menu& menu);

// Ten slots, numbered 1 to 10 (slot n is Slot[n - 1]), each empty or
// holding one menu. The bar shows the menus of the filled slots from slot
// 1 up to the first empty one; a menu's number is its slot number.
// Slot numbers outside 1 to 10 are ignored.
struct MenuTable {
  std::array<std::unique_ptr<Menu>, MenuTableSize> Slot;
};

// Every slot empty, and the cursor hidden (it stays hidden while menus run).
void ClearMenuTable(MenuTable& table, ScreenGrid& screen);

// Gives slot n a menu (the defaults of InitMenu) if it is empty. When no
// memory is left the slot stays empty.
void NewMenu(MenuTable& table, int n);

// Copies menu into the menu of slot n; an empty slot stays empty.
void StoreMenu(MenuTable& table, int n, const Menu& menu);

// Releases every slot.
void FreeAllMenus(MenuTable& table);

// The number of filled slots from slot 1 up to the first empty one.
int MenuCount(const MenuTable& table);

// The value of menuNumber after Esc in the bar.
constexpr std::uint8_t MenuBarEscaped = 27;

// Restores slot 1 (the base screen), draws the titles, saves that screen in
// slot 2 and runs the drop-down of menu menuNumber (menu 1 when it is not
// a filled menu), starting on item itemNumber. Left in a list opens the
// menu before (the first wraps to the last), Right the one after (the
// last wraps to the first), each at its item 1, and draws the title of the
// menu left in its closed colours again. After Enter menuNumber and
// itemNumber are the chosen menu and item, and its title and list stay on
// the screen; after Esc menuNumber is 27 and itemNumber 0. With no menus
// nothing is drawn and both values stay as they are.
//
// With escapedAt, Esc also leaves there the menu that was open and the item
// its cursor stood on, so that the bar can be opened again where it was.
struct MenuBarPlace {
  std::uint8_t Menu = 0;
  std::uint8_t Item = 0;
};
void RunMenuBar(TextUi& ui, const MenuTable& table, std::uint8_t& menuNumber,
                std::uint8_t& itemNumber, MenuBarPlace* escapedAt = nullptr);
