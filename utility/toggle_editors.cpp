/*
 * Flips one yes/no setting and brings the stored menus into line with it. The item number picks
 * the field, the new value is written into that item's text, and the dimmed states are then worked
 * out again from all the settings concerned. Menu and item numbers count from 1, so each table
 * access subtracts one.
 */
#include "utility/toggle_editors.h"

#include "common/control_writer.h"
#include "common/screen_text.h"

namespace {

constexpr int SystemMenuNumber = 2;
constexpr std::uint8_t TogglesMenuNumber = 5;

// Items whose state follows the settings.
constexpr int AsciiItem = 7;
constexpr int AnsiItem = 8;
constexpr int AvatarItem = 9;
constexpr int LocalBaudItem = 4;  // in the System menu

// Gives nullptr both for a number outside the table and for an empty slot, so callers need one
// test. The table keeps ownership.
Menu* StoredMenu(MenuTable& menus, int n) {
  if (n < 1 || n > MenuTableSize) return nullptr;
  return menus.Slot[static_cast<std::size_t>(n - 1)].get();
}

ItemKind& KindOf(Menu& menu, int item) {
  return menu.List.Kinds[static_cast<std::size_t>(item - 1)];
}

// "NO" becomes "NO ", so both values take the same width.
CountedString YesNoPart(bool value) {
  return ScreenPadRightSpaces(UpperCase(YesNoText(value)), 3);
}

}  // namespace

bool* ToggleSetting(Settings& settings, std::uint8_t item) {
  switch (item) {
    case 1:
      return &settings.RA_To_Mailer_Import;
    case 2:
      return &settings.Fax_To_Mailer_Import;
    case 3:
      return &settings.MultiLine;
    case 4:
      return &settings.IncludeSysop;
    case 5:
      return &settings.IncludeHidden;
    case 6:
      return &settings.UseHandles;
    case 7:
      return &settings.ASCII;
    case 8:
      return &settings.ANSi;
    case 9:
      return &settings.AVATAR;
    case 10:
      return &settings.MaskLocal;
    case 11:
      return &settings.EnterPrompt;
    default:
      return nullptr;
  }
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
    // Padding to the label width also cuts off the old Yes/No part; the label itself stays as
    // stored.
    text = ScreenPadRightSpaces(text, ToggleLabelWidth) + YesNoPart(value);
  }
  UpdateToggleStates(settings, menus);
  return TogglesMenuNumber;
}

void UpdateToggleStates(const Settings& settings, MenuTable& menus) {
  if (Menu* toggles = StoredMenu(menus, TogglesMenuNumber)) {
    // With ASCII alone on, the count is 1 and only item 7 is dimmed; the flavours that are off
    // stay selectable.
    const int on = int{settings.ASCII} + int{settings.ANSi} + int{settings.AVATAR};
    const auto stateOf = [&](bool flavour) {
      return (flavour && on == 1) ? ItemKind::Dimmed : ItemKind::Selectable;
    };
    KindOf(*toggles, AsciiItem) = stateOf(settings.ASCII);
    KindOf(*toggles, AnsiItem) = stateOf(settings.ANSi);
    KindOf(*toggles, AvatarItem) = stateOf(settings.AVATAR);
  }
  if (Menu* system = StoredMenu(menus, SystemMenuNumber)) {
    KindOf(*system, LocalBaudItem) = settings.MaskLocal ? ItemKind::Selectable : ItemKind::Dimmed;
  }
}
