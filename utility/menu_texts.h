#pragma once
// The five menus of vescfg's bar (File, System, Colours, Filenames,
// Toggles): their numbers in the menu table, the items of the File menu,
// and the titles, item texts and help lines of the menu tree.
#include <cstdint>

#include "common/settings.h"
#include "utility/menu_bar.h"

// The menus of the bar, by their numbers in the menu table.
constexpr std::uint8_t FileMenu = 1;
constexpr std::uint8_t SystemMenu = 2;
constexpr std::uint8_t ColoursMenu = 3;
constexpr std::uint8_t FilenamesMenu = 4;
constexpr std::uint8_t TogglesMenu = 5;
constexpr int UtilityMenuCount = 5;

// The items of the File menu.
constexpr std::uint8_t FileSaveAndExit = 1;
constexpr std::uint8_t FileSaveWithoutExit = 2;
constexpr std::uint8_t FileExitWithoutSave = 3;
constexpr std::uint8_t FileProgramInfo = 4;

// Fills menu slots 1 to 5 with the File, System, Colours, Filenames and
// Toggles menus: titles on row 1 at columns 1, 8, 17, 27 and 39, each list
// opening below its title, with the item texts and help lines of the menu
// tree. A Toggles item shows its label and the setting's YES or NO; the
// states of the Toggles items 7 to 9 and of the System item Local Baud
// Mask follow the settings (UpdateToggleStates). A slot that could not be
// filled raises RunError 203 (heap overflow), so that the bar never runs
// without all its menus.
void BuildMenus(MenuTable& menus, const Settings& settings);
