/*
 * Checks that flipping a toggle changes its setting, its item's text and the dimming that depends
 * on it. StoreMenus puts cut-down System and Toggles menus into the table; the tests then call
 * DoTogglesMenu or UpdateToggleStates and read the stored items back through the small accessors.
 * One test also sends a dimmed item through RunMenuList with a supplied Enter key, and the last
 * one works on a table without menus. Every test builds its own settings and table, so their order
 * does not matter.
 */
#include "utility/toggle_editors.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/editor_test_screen.h"

namespace {

// The Toggles menu's items 1 to 11 and their settings.
constexpr const char* Labels[] = {
    "RA to Mailer Import", "Fax to Mailer Import", "Multi-line System", "Include Sysop",
    "Include Hidden",      "Use Handles",          "ASCII Bulletins",   "ANSi Bulletins",
    "AVATAR Bulletins",    "Mask Local Logins",    "Add Enter Prompt"};
// Parallel to Labels: entry i of both describes item i + 1, so an item added or moved must change
// in both.
bool Settings::*const Fields[] = {
    &Settings::RA_To_Mailer_Import,
    &Settings::Fax_To_Mailer_Import,
    &Settings::MultiLine,
    &Settings::IncludeSysop,
    &Settings::IncludeHidden,
    &Settings::UseHandles,
    &Settings::ASCII,
    &Settings::ANSi,
    &Settings::AVATAR,
    &Settings::MaskLocal,
    &Settings::EnterPrompt,
};
constexpr std::uint8_t ToggleCount = std::size(Labels);

Settings Defaults() {
  Settings settings;
  SetDefaults(settings);
  return settings;
}

// The System and Toggles menus as the menu tree stores them.
void StoreMenus(MenuTable& menus, const Settings& settings) {
  for (int n = 1; n <= 5; ++n) NewMenu(menus, n);
  Menu system;
  InitMenu(system);
  system.Title = "System";
  system.List.Count = 4;
  // Local Baud Mask has to be item 4, because UpdateToggleStates takes its place from the schema
  // and LocalBaudKind reads index 3.
  system.List.Items = {"BBS Software", "Mailer Software", "System Net Address", "Local Baud Mask"};
  StoreMenu(menus, 2, system);
  Menu toggles;
  InitMenu(toggles);
  toggles.Title = "Toggles";
  toggles.List.Count = static_cast<std::uint8_t>(std::size(Labels));
  for (std::size_t i = 0; i < std::size(Labels); ++i) {
    toggles.List.Items[i] = ToggleItemText(Labels[i], settings.*Fields[i]);
  }
  StoreMenu(menus, 5, toggles);
  // Comes after both StoreMenu calls, since it works on the menus in the table and skips those not
  // yet there.
  UpdateToggleStates(settings, menus);
}

const MenuList& TogglesList(const MenuTable& menus) {
  // Menu 5 has index 4. The slot is not checked, so StoreMenus must have run on the table before.
  return menus.Slot[4]->List;
}
ItemKind TogglesKind(const MenuTable& menus, int item) {
  return TogglesList(menus).Kinds[static_cast<std::size_t>(item - 1)];
}
ItemKind LocalBaudKind(const MenuTable& menus) {
  return menus.Slot[1]->List.Kinds[3];
}

TEST(ToggleItemTextTest, LabelThenYesOrNoInItsColumn) {
  EXPECT_EQ(ToggleItemText("RA to Mailer Import", true), "RA to Mailer Import    YES");
  EXPECT_EQ(ToggleItemText("RA to Mailer Import", false), "RA to Mailer Import    NO ");
  EXPECT_EQ(ToggleItemText("Add Enter Prompt", true).size(), 26u);
  // The label is cut to 23 characters, so YES follows it with no blank between.
  EXPECT_EQ(ToggleItemText("A label that is far too long", true), "A label that is far tooYES");
}

TEST(TogglesMenuTest, EachItemFlipsItsSettingAndShowsIt) {
  const auto& fields = Fields;
  for (std::uint8_t item = 1; item <= ToggleCount; ++item) {
    SCOPED_TRACE(Labels[item - 1]);
    // Fresh settings and menus for each item keep one flip from affecting the next.
    Settings settings = Defaults();
    MenuTable menus;
    StoreMenus(menus, settings);
    const Settings before = settings;
    EXPECT_EQ(DoTogglesMenu(item, settings, menus), 5);
    for (std::size_t i = 0; i < ToggleCount; ++i) {
      const bool flipped = i + 1 == item;
      // All eleven settings are compared, not just the chosen one, so a flip of a wrong or
      // additional field shows up.
      EXPECT_EQ(settings.*fields[i], flipped ? !(before.*fields[i]) : before.*fields[i]) << i;
      EXPECT_EQ(TogglesList(menus).Items[i],
                ToggleItemText(Labels[i], settings.*fields[i]))
          << i;
    }
    // Flipped back by a second Enter on the same item.
    DoTogglesMenu(item, settings, menus);
    EXPECT_EQ(settings.*fields[item - 1], before.*fields[item - 1]);
    EXPECT_EQ(TogglesList(menus).Items[item - 1],
              ToggleItemText(Labels[item - 1], before.*fields[item - 1]));
  }
}

TEST(TogglesMenuTest, ItemTextKeepsItsLabelFromTheStoredMenu) {
  Settings settings = Defaults();
  MenuTable menus;
  StoreMenus(menus, settings);
  // This label differs from the one StoreMenus wrote and is filled to 23 characters. Finding it
  // again after the flip proves that the text is built from the stored item and not from the
  // schema's label.
  menus.Slot[4]->List.Items[0] = "Caller import          YES";
  settings.RA_To_Mailer_Import = true;
  DoTogglesMenu(1, settings, menus);
  EXPECT_EQ(TogglesList(menus).Items[0], "Caller import          NO ");
}

TEST(ToggleStatesTest, TheOnlyFlavourLeftIsDimmed) {
  // K7 to K9 are the states expected of items 7 to 9. Two flavours on are enough to keep all three
  // selectable, and with none on nothing is dimmed, because the count is then 0 and not 1.
  const struct {
    bool Ascii, Ansi, Avatar;
    ItemKind K7, K8, K9;
  } cases[] = {
      {true, true, true, ItemKind::Selectable, ItemKind::Selectable, ItemKind::Selectable},
      {true, false, false, ItemKind::Dimmed, ItemKind::Selectable, ItemKind::Selectable},
      {false, true, false, ItemKind::Selectable, ItemKind::Dimmed, ItemKind::Selectable},
      {false, false, true, ItemKind::Selectable, ItemKind::Selectable, ItemKind::Dimmed},
      {true, false, true, ItemKind::Selectable, ItemKind::Selectable, ItemKind::Selectable},
      {false, false, false, ItemKind::Selectable, ItemKind::Selectable, ItemKind::Selectable},
  };
  for (const auto& c : cases) {
    Settings settings = Defaults();
    MenuTable menus;
    StoreMenus(menus, settings);
    settings.ASCII = c.Ascii;
    settings.ANSi = c.Ansi;
    settings.AVATAR = c.Avatar;
    // The flavours were changed after StoreMenus, so until this call the menus still carry the
    // states of the defaults.
    UpdateToggleStates(settings, menus);
    EXPECT_EQ(TogglesKind(menus, 7), c.K7) << c.Ascii << c.Ansi << c.Avatar;
    EXPECT_EQ(TogglesKind(menus, 8), c.K8) << c.Ascii << c.Ansi << c.Avatar;
    EXPECT_EQ(TogglesKind(menus, 9), c.K9) << c.Ascii << c.Ansi << c.Avatar;
    for (int item : {1, 2, 3, 4, 5, 6, 10, 11}) {
      EXPECT_EQ(TogglesKind(menus, item), ItemKind::Selectable) << item;
    }
  }
}

TEST(ToggleStatesTest, FlipsChangeTheStatesAtOnce) {
  Settings settings = Defaults();
  settings.ANSi = false;
  settings.AVATAR = false;
  MenuTable menus;
  StoreMenus(menus, settings);
  // Relies on SetDefaults switching ASCII on. The number of flavours on then goes 1, 2, 1 over the
  // next two flips, and the dimming moves from item 7 to item 8.
  EXPECT_EQ(TogglesKind(menus, 7), ItemKind::Dimmed);
  DoTogglesMenu(8, settings, menus);  // ANSi Bulletins to YES
  EXPECT_TRUE(settings.ANSi);
  EXPECT_EQ(TogglesKind(menus, 7), ItemKind::Selectable);
  DoTogglesMenu(7, settings, menus);  // ASCII Bulletins to NO: ANSi is the last
  EXPECT_EQ(TogglesKind(menus, 8), ItemKind::Dimmed);

  EXPECT_EQ(LocalBaudKind(menus), ItemKind::Selectable);
  DoTogglesMenu(10, settings, menus);  // Mask Local Logins to NO
  EXPECT_FALSE(settings.MaskLocal);
  EXPECT_EQ(LocalBaudKind(menus), ItemKind::Dimmed);
  DoTogglesMenu(10, settings, menus);
  EXPECT_EQ(LocalBaudKind(menus), ItemKind::Selectable);
}

TEST(ToggleStatesTest, DimmedFlavourStaysHighlightedAndFlipsAgain) {
  // The bar reopens the Toggles list on the item just flipped, even when it
  // has just become Dimmed; Enter there flips it again.
  Settings settings = Defaults();
  settings.ANSi = false;
  settings.AVATAR = false;
  settings.ASCII = false;
  MenuTable menus;
  StoreMenus(menus, settings);
  // Starting from no flavour on, this flip makes ASCII the only one and so dims the very item it
  // was made on.
  DoTogglesMenu(7, settings, menus);
  ASSERT_EQ(TogglesKind(menus, 7), ItemKind::Dimmed);
  EditorScreen editor({Enter});
  ListChoice choice{0, 7};
  RunMenuList(editor.Ui, TogglesList(menus), choice);
  EXPECT_EQ(choice.Key, KeyEnter);
  EXPECT_EQ(choice.Index, 7);
  DoTogglesMenu(choice.Index, settings, menus);
  EXPECT_FALSE(settings.ASCII);
  // With ASCII off again the count is 0, so nothing is dimmed.
  EXPECT_EQ(TogglesKind(menus, 7), ItemKind::Selectable);
}

TEST(ToggleStatesTest, MenusNotStoredAreLeftAlone) {
  Settings settings = Defaults();
  MenuTable menus;
  // The table is empty here, so the flip has to reach the settings without any menu text to
  // rewrite.
  EXPECT_EQ(DoTogglesMenu(3, settings, menus), 5);
  EXPECT_TRUE(settings.MultiLine);
  UpdateToggleStates(settings, menus);
  // Items 0 and 12 lie just outside the eleven; the menu number still comes back for them.
  EXPECT_EQ(DoTogglesMenu(0, settings, menus), 5);
  EXPECT_EQ(DoTogglesMenu(12, settings, menus), 5);
  EXPECT_EQ(ToggleSetting(settings, 12), nullptr);
}

}  // namespace
