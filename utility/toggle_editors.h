#pragma once
// The Toggles menu of the configuration utility: eleven yes/no settings of
// the generator, each flipped by one Enter, its item showing the current
// value. Two rules stay visible in the menus: the last bulletin flavour
// left on cannot be switched off from the list, and the local baud mask can
// be edited only while local logins are masked.

#include <array>
#include <cstdint>
#include <string_view>

#include "common/settings.h"
#include "common/text.h"
#include "utility/menu_bar.h"

// Width of a toggle item's label; its Yes/No text follows in capitals,
// filled to 3 characters, 26 characters in all.
constexpr int ToggleLabelWidth = 23;
constexpr int ToggleItemWidth = 26;
constexpr int ToggleCount = 11;

struct ToggleItem {
  std::string_view Label;
  std::string_view Help;
};

// The Toggles menu's items 1 to 11, in menu order.
constexpr std::array<ToggleItem, ToggleCount> ToggleItems = {{
    {"RA to Mailer Import", "Import RemoteAccess last caller into mailer history?"},
    {"Fax to Mailer Import", "Import last inbound fax call into mailer history?"},
    {"Multi-line System", "Is your system a multi-node RemoteAccess system?"},
    {"Include Sysop", "Include the Sysop in the 'Todays Callers' bulletin?"},
    {"Include Hidden", "Include hidden users in the 'Todays Callers' bulletin?"},
    {"Use Handles", "Use user's handles instead of their real names?"},
    {"ASCII Bulletins", "Generate ASCII bulletins?"},
    {"ANSi Bulletins", "Generate ANSi bulletins?"},
    {"AVATAR Bulletins", "Generate AVATAR bulletins?"},
    {"Mask Local Logins", "Mask all local logins?"},
    {"Add Enter Prompt", "Add an [ENTER] prompt to the bottom of all bulletins?"},
}};

// The setting of Toggles item 1 to 11: RA_To_Mailer_Import,
// Fax_To_Mailer_Import, MultiLine, IncludeSysop, IncludeHidden, UseHandles,
// ASCII, ANSi, AVATAR, MaskLocal, EnterPrompt. nullptr for other items.
bool* ToggleSetting(Settings& settings, std::uint8_t item);

// label filled with spaces to 23 characters, then "YES" or "NO", filled
// to 26 characters: "RA to Mailer Import    YES".
CountedString ToggleItemText(std::string_view label, bool value);

// Flips the setting of Toggles item 1 to 11, rewrites that item's Yes/No
// text in the stored Toggles menu (menu 5) and calls UpdateToggleStates.
// Other items do nothing. The result is the Toggles menu's number, 5, so
// the bar opens the list again on the same item.
std::uint8_t DoTogglesMenu(std::uint8_t item, Settings& settings, MenuTable& menus);

// Toggles items 7, 8 and 9 (ASCII, ANSi, AVATAR Bulletins) Selectable,
// except that the one flavour that is the only one switched on is Dimmed
// (with none on, none is dimmed); System item 4 (Local Baud Mask)
// Selectable while MaskLocal is on, Dimmed otherwise. Works on the stored
// menus 2 and 5; an empty slot is left alone.
void UpdateToggleStates(const Settings& settings, MenuTable& menus);
