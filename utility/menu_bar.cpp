/*
 * Keeps the menus in numbered slots and runs the bar over them. RunMenuBar starts from the base
 * screen in slot 1, draws the closed titles and saves that picture in slot 2, then opens one
 * drop-down at a time through RunMenuList until Enter or Esc. RunMenuList restores slot 2 on Left
 * and Right, so slot 2 has to be saved before the first list opens.
 */
#include "utility/menu_bar.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace {

std::unique_ptr<Menu>* SlotOf(MenuTable& table, int n) {
  if (n < 1 || n > MenuTableSize) return nullptr;
  return &table.Slot[static_cast<std::size_t>(n - 1)];
}

// Dereferences the slot without a check, so n must lie between 1 and MenuCount.
const Menu& MenuOf(const MenuTable& table, int n) {
  return *table.Slot[static_cast<std::size_t>(n - 1)];
}

void DrawTitle(ScreenGrid& screen, const Menu& menu, bool open) {
  const std::string_view title = menu.Title;
  WriteAtColours(screen, menu.TitleX, menu.TitleY, open ? menu.OpenFg : menu.TitleFg,
                 open ? menu.OpenBg : menu.TitleBg,
                 title.substr(0, std::min(title.size(), MenuTitleMax)));
}

}  // namespace

void InitMenu(Menu& menu) { menu = Menu{}; }

void ClearMenuTable(MenuTable& table, ScreenGrid& screen) {
  FreeAllMenus(table);
  SetCursorVisible(screen, false);
}

void NewMenu(MenuTable& table, int n) {
  std::unique_ptr<Menu>* slot = SlotOf(table, n);
  // A filled slot is left alone, so a second call does not wipe the menu stored there.
  if (slot == nullptr || *slot) return;
  try {
    *slot = std::make_unique<Menu>();
  } catch (const std::bad_alloc&) {
    // No room for it: the slot stays empty, and StoreMenu stores nothing.
  }
}

void StoreMenu(MenuTable& table, int n, const Menu& menu) {
  std::unique_ptr<Menu>* slot = SlotOf(table, n);
  if (slot != nullptr && *slot) **slot = menu;
}

void FreeAllMenus(MenuTable& table) {
  for (auto& slot : table.Slot) slot.reset();
}

int MenuCount(const MenuTable& table) {
  int n = 0;
  while (n < MenuTableSize && table.Slot[static_cast<std::size_t>(n)]) ++n;
  return n;
}

void RunMenuBar(TextUi& ui, const MenuTable& table, std::uint8_t& menuNumber,
                std::uint8_t& itemNumber, MenuBarPlace* escapedAt) {
  ScreenGrid& screen = ui.Screen;
  RestoreScreen(ui.Slots, screen, 1);
  const int count = MenuCount(table);
  if (count == 0) return;
  for (int n = 1; n <= count; ++n) DrawTitle(screen, MenuOf(table, n), false);
  SaveScreen(ui.Slots, screen, 2);

  int current = (menuNumber >= 1 && menuNumber <= count) ? menuNumber : 1;
  int previous = current;
  ListChoice choice{0, itemNumber};
  for (;;) {
    DrawTitle(screen, MenuOf(table, current), true);
    // Left and Right come back with Index 0, which the next list takes as item 1, so itemNumber
    // counts for the first list only.
    RunMenuList(ui, MenuOf(table, current).List, choice);
    if (choice.Key == KeyLeft) {
      current = current == 1 ? count : current - 1;
    } else if (choice.Key == KeyRight) {
      current = current == count ? 1 : current + 1;
    } else if (choice.Key == KeyEsc) {
      if (escapedAt != nullptr) *escapedAt = {static_cast<std::uint8_t>(current), choice.At};
      break;
    }
    // Enter leaves before the title is redrawn below, so the chosen menu keeps its open colours.
    if (choice.Key == KeyEnter) break;
    DrawTitle(screen, MenuOf(table, previous), false);
    previous = current;
  }
  if (choice.Key == KeyEnter) {
    menuNumber = static_cast<std::uint8_t>(current);
    itemNumber = choice.Index;
  } else {
    menuNumber = MenuBarEscaped;
    itemNumber = 0;
  }
}
