/*
 * Flips yes/no settings and keeps the stored menus in step with them. DoTogglesMenu finds the
 * field through the settings schema, changes it, rewrites the item's text and then has
 * UpdateToggleStates work out again which items are dimmed. The menus are reached through
 * StoredMenu, whose null result for a missing menu skips that part of the update while the setting
 * still changes.
 */
#include "utility/toggle_editors.h"

#include "common/control_writer.h"
#include "common/screen_text.h"

namespace {

constexpr int SystemMenuNumber = 2;
constexpr std::uint8_t TogglesMenuNumber = 5;

Menu* StoredMenu(MenuTable& menus, int n) {
  if (n < 1 || n > MenuTableSize) return nullptr;
  return menus.Slot[static_cast<std::size_t>(n - 1)].get();
}

// The state of the item of a setting in its stored menu.
ItemKind& StateOf(Menu& menu, std::string_view key) {
  // The key must belong to the menu passed in, which is not checked here. Without a row the item
  // is 0, and the index wraps to a huge number that at() refuses with an exception.
  const SettingRow* row = SettingRowOf(key);
  const int item = row != nullptr ? MenuItemOf(*row) : 0;
  return menu.List.Kinds.at(static_cast<std::size_t>(item - 1));
}

CountedString YesNoPart(bool value) {
  return ScreenPadRightSpaces(UpperCase(YesNoText(value)), 3);
}

}  // namespace

bool* ToggleSetting(Settings& settings, std::uint8_t item) {
  const SettingRow* row = MenuRow(SettingMenu::Toggles, item);
  return row != nullptr ? &(settings.*(row->Flag)) : nullptr;
}

CountedString ToggleItemText(std::string_view label, bool value) {
  return ScreenPadRightSpaces(ScreenPadRightSpaces(label, ToggleLabelWidth) + YesNoPart(value),
                              ToggleItemWidth);
}

std::uint8_t DoTogglesMenu(std::uint8_t item, Settings& settings, MenuTable& menus) {
  bool* setting = ToggleSetting(settings, item);
  if (setting == nullptr) return TogglesMenuNumber;
  const bool value = Toggle(*setting);
  if (Menu* toggles = StoredMenu(menus, TogglesMenuNumber)) {
    CountedString& text = toggles->List.Items[static_cast<std::size_t>(item - 1)];
    // Keeps the first 23 characters of the stored text, so the old YES or NO drops off and the
    // label stays as stored.
    text = ScreenPadRightSpaces(text, ToggleLabelWidth) + YesNoPart(value);
  }
  UpdateToggleStates(settings, menus);
  return TogglesMenuNumber;
}

void UpdateToggleStates(const Settings& settings, MenuTable& menus) {
  if (Menu* toggles = StoredMenu(menus, TogglesMenuNumber)) {
    // With ASCII alone on, the sum is 1 and its item is dimmed; with two flavours on it is 2 and
    // none is.
    const int on = int{settings.ASCII} + int{settings.ANSi} + int{settings.AVATAR};
    const auto stateOf = [&](bool flavour) {
      return (flavour && on == 1) ? ItemKind::Dimmed : ItemKind::Selectable;
    };
    StateOf(*toggles, "ASCII") = stateOf(settings.ASCII);
    StateOf(*toggles, "ANSi") = stateOf(settings.ANSi);
    StateOf(*toggles, "AVATAR") = stateOf(settings.AVATAR);
  }
  if (Menu* system = StoredMenu(menus, SystemMenuNumber)) {
    StateOf(*system, "LocalBaud") = settings.MaskLocal ? ItemKind::Selectable : ItemKind::Dimmed;
  }
}
