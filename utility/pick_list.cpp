/*
 * Builds a short list and runs it over the current screen until the user settles on an item or
 * leaves. RunPickList repeats RunMenuList with the same choice record, so the cursor stays where
 * it was, and keeps slot 2 for the covered screen throughout.
 */
#include "utility/pick_list.h"

#include <string>

#include "utility/key_reader.h"

MenuList PickList(std::uint8_t x, std::uint8_t y, std::initializer_list<PickItem> items) {
  MenuList list;
  InitMenuList(list);
  list.X = x;
  list.Y = y;
  for (const PickItem& item : items) {
    if (list.Count >= MenuListMaxItems) break;
    list.Items[list.Count] = std::string(item.Text);
    list.Help[list.Count] = std::string(item.Help);
    ++list.Count;
  }
  return list;
}

std::uint8_t RunPickList(TextUi& ui, const MenuList& list, std::uint8_t start,
                         const std::function<bool(std::uint8_t item)>& chosen) {
  SaveScreen(ui.Slots, ui.Screen, 2);
  ListChoice choice{0, start};
  std::uint8_t last = 0;
  for (;;) {
    RunMenuList(ui, list, choice);
    if (choice.Key != KeyEnter) {
      last = 0;
      break;
    }
    last = choice.Index;
    // An empty chosen ends the list after the first Enter, just as a false result does.
    if (!chosen || !chosen(choice.Index)) break;
  }
  RestoreScreen(ui.Slots, ui.Screen, 2);
  return last;
}

std::uint8_t PickOne(TextUi& ui, const MenuList& list, std::uint8_t start) {
  return RunPickList(ui, list, start, [](std::uint8_t) { return false; });
}
