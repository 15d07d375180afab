#pragma once
// The pick list: a MenuList shown on its own, outside the menu bar, to
// choose one value from a short list (the BBS and mailer lists, the colour
// group lists). The screen under it is saved in slot 2 and comes back at
// the end, which also removes any box the actions drew. Left and Right do
// nothing in a pick list.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "utility/menu_list.h"
#include "utility/text_ui.h"

struct PickItem {
  std::string_view Text;
  std::string_view Help;
};

// A list with the InitMenuList defaults, its box at column x, row y, and
// the items (at most 20; further ones are left out) in order.
MenuList PickList(std::uint8_t x, std::uint8_t y,
                  std::initializer_list<PickItem> items);

// Saves the screen in slot 2 and runs the list with the cursor on item
// start. After each Enter, chosen gets the item's number and says whether
// the list is to be shown again (true: with the cursor on the item just
// used) or ends (false). Esc ends the list. Then slot 2 is restored. The
// result is the item of the last Enter, or 0 when the list ended with Esc.
std::uint8_t RunPickList(TextUi& ui, const MenuList& list, std::uint8_t start,
                         const std::function<bool(std::uint8_t item)>& chosen);

// RunPickList for a single choice: the chosen item, or 0 after Esc.
std::uint8_t PickOne(TextUi& ui, const MenuList& list, std::uint8_t start);
