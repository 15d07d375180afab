#pragma once
// The Toggles menu of the configuration utility: eleven yes/no settings of
// the generator, each flipped by one Enter, its item showing the current
// value. Two rules stay visible in the menus: the last bulletin flavour
// left on cannot be switched off from the list, and the local baud mask can
// be edited only while local logins are masked.

#include <cstdint>
#include <string_view>

#include "common/settings.h"
#include "common/settings_schema.h"
#include "common/text.h"
#include "utility/menu_bar.h"

// Width of a toggle item's label; its Yes/No text follows in capitals,
// filled to 3 characters, 26 characters in all.
constexpr int ToggleLabelWidth = 23;
constexpr int ToggleItemWidth = 26;

// The items of the Toggles menu are the settings schema's rows of that menu
// (common/settings_schema.h), in their order: label and help line from the
// row, the Yes/No value from its field.

// The setting of Toggles item 1 to the number of toggles; nullptr for other
// items.
bool* ToggleSetting(Settings& settings, std::uint8_t item);

// label filled with spaces to 23 characters, then "YES" or "NO", filled
// to 26 characters: "RA to Mailer Import    YES".
CountedString ToggleItemText(std::string_view label, bool value);

// Flips the setting of a Toggles item, rewrites that item's Yes/No
// text in the stored Toggles menu (menu 5) and calls UpdateToggleStates.
// Other items do nothing. The result is the Toggles menu's number, 5, so
// the bar opens the list again on the same item.
std::uint8_t DoTogglesMenu(std::uint8_t item, Settings& settings, MenuTable& menus);

// The Toggles items of ASCII, ANSi and AVATAR (ASCII, ANSi, AVATAR
// Bulletins) Selectable, except that the one flavour that is the only one
// switched on is Dimmed (with none on, none is dimmed); the System item of
// LocalBaud (Local Baud Mask) Selectable while MaskLocal is on, Dimmed
// otherwise. Works on the stored
// menus 2 and 5; an empty slot is left alone.
void UpdateToggleStates(const Settings& settings, MenuTable& menus);
