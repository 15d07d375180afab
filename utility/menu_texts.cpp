/*
 * Holds the titles, item texts and help lines of the bar's menus and puts the finished menus into
 * the menu table. Four menus are copied from constant arrays, while the Toggles menu is made from
 * ToggleItems and the current settings. BuildMenus stores them under their menu numbers, checks
 * that the table holds the full count, and then lets UpdateToggleStates work on the menus just
 * stored.
 */
#include "utility/menu_texts.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "common/run_error.h"
#include "utility/toggle_editors.h"

namespace {

struct MenuItemText {
  std::string_view Text;
  std::string_view Help;
};

// Position gives the item number: the first row is item 1, so the rows must keep the order of
// FileSaveAndExit to FileProgramInfo.
constexpr std::array<MenuItemText, 4> FileItems = {{
    {"Save & Exit", "Save current configuration settings and exit"},
    {"Save Without Exit", "Save current configuration settings and continue"},
    {"Exit Without Save", "Exit configuration without saving settings"},
    {"Program Info", "Display version information"},
}};

constexpr std::array<MenuItemText, 4> SystemItems = {{
    {"BBS Software", "The bulletin board system software you are using"},
    {"Mailer Software", "The frontend mailer software you are using"},
    {"System Net Address", "Your systems mail network node number"},
    {"Local Baud Mask", "The baud rate to 'hide' local logons as"},
}};

constexpr std::array<MenuItemText, 7> ColourItems = {{
    {"Title", "Bulletin title colour; Used in all bulletins"},
    {"Title Underline",
     "The colour of the line under the bulletin title; Used in all bulletins"},
    {"Header", "Bulletin header line colour; Used in all bulletins"},
    {"Header Underline",
     "The colour of the line under the bulletin headers; Used in all bulletins"},
    {"Users Vespera Bulletin", "Colour settings for the 'Todays callers to ..' bulletin"},
    {"In/Outbound Mail Bulletin", "Colour settings for the Inbound/Outbound mail bulletins"},
    {"Inbound Faxes Bulletin", "Colour settings for the Inbound Faxes bulletin"},
}};

// DoFilenamesMenu takes the item number less one as its index into AllBulletinKinds, so these rows
// must stay in that order.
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

// N comes from the array, so Count follows when a row is added or removed; the rows must fit in
// the list's Items and Help.
template <std::size_t N>
Menu TextMenu(std::string_view title, std::uint8_t x, const std::array<MenuItemText, N>& items) {
  Menu menu = MenuAt(title, x);
  menu.List.Count = static_cast<std::uint8_t>(N);
  for (std::size_t i = 0; i < N; ++i) {
    menu.List.Items[i] = items[i].Text;
    menu.List.Help[i] = items[i].Help;
  }
  return menu;
}

Menu TogglesMenuOf(const Settings& settings) {
  Menu menu = MenuAt("Toggles", 39);
  menu.List.Count = static_cast<std::uint8_t>(ToggleCount);
  // ToggleSetting works on a local copy, so the caller's settings cannot be changed through the
  // pointer it returns.
  Settings values = settings;
  for (std::size_t i = 0; i < ToggleItems.size(); ++i) {
    // Toggle numbers start at 1 and indexes at 0: i = 6 asks for toggle 7. A null result is shown
    // like a setting that is off.
    const bool* setting = ToggleSetting(values, static_cast<std::uint8_t>(i + 1));
    menu.List.Items[i] = ToggleItemText(ToggleItems[i].Label, setting != nullptr && *setting);
    menu.List.Help[i] = ToggleItems[i].Help;
  }
  return menu;
}

void Store(MenuTable& menus, int n, const Menu& menu) {
  NewMenu(menus, n);
  StoreMenu(menus, n, menu);
}

}  // namespace

void BuildMenus(MenuTable& menus, const Settings& settings) {
  Store(menus, FileMenu, TextMenu("File", 1, FileItems));
  Store(menus, SystemMenu, TextMenu("System", 8, SystemItems));
  Store(menus, ColoursMenu, TextMenu("Colours", 17, ColourItems));
  Store(menus, FilenamesMenu, TextMenu("Filenames", 27, FilenameItems));
  Store(menus, TogglesMenu, TogglesMenuOf(settings));
  // Store reports nothing back, so a slot that stayed empty shows up here, as a count below 5,
  // before the toggle states are touched.
  if (MenuCount(menus) < UtilityMenuCount) throw RunError(DosError::HeapOverflow);
  UpdateToggleStates(settings, menus);
}
