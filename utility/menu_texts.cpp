/*
 * Builds the five menus of the bar as values and files each in the menu table under its number.
 * The File and Filenames texts come from fixed tables here, the System and Toggles texts from the
 * settings schema, and the Colours texts from both. Each item passes through AddItem, so the order
 * of adding fixes the item number that a choice is later acted on by.
 */
#include "utility/menu_texts.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "common/run_error.h"
#include "common/settings_schema.h"
#include "utility/toggle_editors.h"

namespace {

struct MenuItemText {
  std::string_view Text;
  std::string_view Help;
};

// The order must match FileSaveAndExit to FileProgramInfo: row 0 is item 1.
constexpr std::array<MenuItemText, 4> FileItems = {{
    {"Save & Exit", "Save current configuration settings and exit"},
    {"Save Without Exit", "Save current configuration settings and continue"},
    {"Exit Without Save", "Exit configuration without saving settings"},
    {"Program Info", "Display version information"},
}};

// The Colours menu's items after those of the shared colours.
constexpr std::array<MenuItemText, 3> ColourListItems = {{
    {"Users Vespera Bulletin", "Colour settings for the 'Todays callers to ..' bulletin"},
    {"In/Outbound Mail Bulletin", "Colour settings for the Inbound/Outbound mail bulletins"},
    {"Inbound Faxes Bulletin", "Colour settings for the Inbound Faxes bulletin"},
}};

// In the order of AllBulletinKinds, which DoFilenamesMenu indexes with item - 1: item 4, the
// inbound faxes, takes entry 3.
constexpr std::array<MenuItemText, 5> FilenameItems = {{
    {"Todays Callers Bulletin",
     "ASCII, ANSi and AVATAR filenames for the Todays Callers bulletin"},
    {"Inbound Mail Bulletin",
     "ASCII, ANSi and AVATAR filenames for the Inbound mail calls bulletin"},
    {"Outbound Mail Bulletin",
     "ASCII, ANSi and AVATAR filenames for the Outbound mail calls bulletin"},
    {"Inbound Fax Bulletin", "ASCII, ANSi and AVATAR filenames for the Inbound Faxes bulletin"},
    {"Outbound Fax Bulletin",
     "ASCII, ANSi and AVATAR filenames for the Outbound Faxes bulletin"},
}};

// A menu with its title at column x of row 1 and its list below it.
Menu MenuAt(std::string_view title, std::uint8_t x) {
  Menu menu;
  InitMenu(menu);
  menu.Title = title;
  menu.TitleX = x;
  menu.List.X = x;
  return menu;
}

// Count is both the number of items so far and the index of the next free place: with Count 2 the
// text goes to Items[2], which is item 3. Count must be below 20 on entry, as the arrays hold no
// more.
void AddItem(Menu& menu, std::string_view text, std::string_view help) {
  menu.List.Items[menu.List.Count] = text;
  menu.List.Help[menu.List.Count] = help;
  ++menu.List.Count;
}

template <std::size_t N>
Menu TextMenu(std::string_view title, std::uint8_t x, const std::array<MenuItemText, N>& items) {
  Menu menu = MenuAt(title, x);
  for (const MenuItemText& item : items) AddItem(menu, item.Text, item.Help);
  return menu;
}

// The items of the settings schema's rows of one menu, in their order.
void AddSettingItems(Menu& menu, SettingMenu which) {
  // Schema rows count from 1, so the loop includes MenuRowCount itself.
  for (int item = 1; item <= MenuRowCount(which); ++item) {
    const SettingRow& row = *MenuRow(which, item);
    AddItem(menu, row.Label, row.Help);
  }
}

Menu SystemMenuOf() {
  Menu menu = MenuAt("System", 8);
  AddSettingItems(menu, SettingMenu::System);
  return menu;
}

Menu ColoursMenuOf() {
  Menu menu = MenuAt("Colours", 17);
  AddSettingItems(menu, SettingMenu::Colours);
  // These follow the schema rows, so a row added to the schema's Colours menu moves their item
  // numbers up by one.
  for (const MenuItemText& item : ColourListItems) AddItem(menu, item.Text, item.Help);
  return menu;
}

// A toggle's item shows its label and the setting's YES or NO.
Menu TogglesMenuOf(const Settings& settings) {
  Menu menu = MenuAt("Toggles", 39);
  for (int item = 1; item <= MenuRowCount(SettingMenu::Toggles); ++item) {
    const SettingRow& row = *MenuRow(SettingMenu::Toggles, item);
    // Flag is a pointer to a member of Settings, so one loop reads every toggle. The YES or NO is
    // the value at the time of building.
    AddItem(menu, ToggleItemText(row.Label, settings.*(row.Flag)), row.Help);
  }
  return menu;
}

void Store(MenuTable& menus, int n, const Menu& menu) {
  NewMenu(menus, n);
  StoreMenu(menus, n, menu);
}

}  // namespace

void BuildMenus(MenuTable& menus, const Settings& settings) {
  // Each title starts three blank columns after the one before: File fills columns 1 to 4, System
  // starts at 8. A longer title moves those to its right.
  Store(menus, FileMenu, TextMenu("File", 1, FileItems));
  Store(menus, SystemMenu, SystemMenuOf());
  Store(menus, ColoursMenu, ColoursMenuOf());
  Store(menus, FilenamesMenu, TextMenu("Filenames", 27, FilenameItems));
  Store(menus, TogglesMenu, TogglesMenuOf(settings));
  // Store reports nothing itself, so a slot left unfilled shows only in the count.
  if (MenuCount(menus) < UtilityMenuCount) throw RunError(DosError::HeapOverflow);
  // Comes last because it works on the menus already in the table.
  UpdateToggleStates(settings, menus);
}
