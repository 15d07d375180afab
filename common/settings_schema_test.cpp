/*
 * Checks that the table behind SettingRows, the lookups over it and the Settings record agree with
 * one another. The tests walk the rows, or a written list of expected cases, and compare addresses
 * as well as values, so a lookup has to return the table's own row and a colour row has to reach
 * the right member. Defaults gives a fresh record to each test that needs one, so no test sees
 * another's changes.
 */
#include "common/settings_schema.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/text.h"

namespace {

Settings Defaults() {
  Settings settings;
  SetDefaults(settings);
  return settings;
}

// Each row has the field its kind needs and no other, and the rows of
// numbers their range.
TEST(SettingRows, EachRowHasTheFieldOfItsKind) {
  for (const SettingRow& row : SettingRows()) {
    SCOPED_TRACE(std::string(row.Key));
    const bool number = row.Kind == SettingKind::Number;
    EXPECT_EQ(row.Flag != nullptr, row.Kind == SettingKind::YesNo);
    EXPECT_EQ(row.Colour != nullptr, row.Kind == SettingKind::Colour);
    // Each comparison counts as 0 or 1, so the sum is how many of the two pointers are set:
    // exactly one for a number row, none for the other kinds.
    EXPECT_EQ((row.Long != nullptr) + (row.Short != nullptr), number ? 1 : 0);
    if (number) {
      EXPECT_GE(row.Low, 1);
      EXPECT_GE(row.High, row.Low);
    }
    EXPECT_FALSE(row.ZeroWrittenAsOne && !number);
  }
}

// No word names two settings: keys and synonyms differ in any letter case,
// and a synonym is found as its own key's row.
TEST(SettingRows, KeysAndSynonymsAreUnique) {
  // Keys, synonyms and shortcuts share this set, so a word used in two of these groups fails at
  // its second insert.
  std::set<std::string> words;
  for (const SettingRow& row : SettingRows()) {
    EXPECT_TRUE(words.insert(LowerCase(row.Key)).second) << row.Key;
    EXPECT_EQ(FindSettingKey(row.Key).Row, &row) << row.Key;
    EXPECT_EQ(SettingRowOf(row.Key), &row) << row.Key;
    for (std::string_view synonym : row.Synonyms) {
      if (synonym.empty()) continue;
      // The synonym goes in as it stands while keys are lowered first, so a clash between the two
      // is seen for synonyms written in lower case.
      EXPECT_TRUE(words.insert(std::string(synonym)).second) << synonym;
      EXPECT_EQ(FindSettingKey(synonym).Row, &row) << synonym;
    }
  }
  for (const EveryBulletinKey& shortcut : EveryBulletinKeys()) {
    EXPECT_TRUE(words.insert(LowerCase(shortcut.Key)).second) << shortcut.Key;
    EXPECT_EQ(FindSettingKey(UpperCase(shortcut.Key)).Every, &shortcut);
  }
}

// Each colour row reaches the field that its key names, and the defaults
// are the record's.
TEST(SettingRows, EachColourRowReachesTheFieldOfItsKey) {
  const struct {
    const char* Key;
    ColourNumber& (*Field)(Settings&);
    ColourNumber Default;
  } cases[] = {
      {"Main.Title", [](Settings& s) -> ColourNumber& { return s.Main.Title; }, 14},
      {"Main.TitleUnderline", [](Settings& s) -> ColourNumber& { return s.Main.TitleUnderline; },
       15},
      {"Main.Header", [](Settings& s) -> ColourNumber& { return s.Main.Header; }, 15},
      {"Main.HeaderUnderline", [](Settings& s) -> ColourNumber& { return s.Main.HeaderUnderline; },
       12},
      {"Caller.Node", [](Settings& s) -> ColourNumber& { return s.Caller.Node; }, 9},
      {"Caller.Name", [](Settings& s) -> ColourNumber& { return s.Caller.Name; }, 15},
      {"Caller.Location", [](Settings& s) -> ColourNumber& { return s.Caller.Location; }, 14},
      {"Caller.TimesCalled", [](Settings& s) -> ColourNumber& { return s.Caller.TimesCalled; }, 10},
      {"Caller.BaudRate", [](Settings& s) -> ColourNumber& { return s.Caller.BaudRate; }, 9},
      {"Caller.LogOn", [](Settings& s) -> ColourNumber& { return s.Caller.LogOn; }, 15},
      {"Caller.LogOff", [](Settings& s) -> ColourNumber& { return s.Caller.LogOff; }, 15},
      {"Mail.TimeCalled", [](Settings& s) -> ColourNumber& { return s.Mail.TimeCalled; }, 9},
      {"Mail.SystemName", [](Settings& s) -> ColourNumber& { return s.Mail.SystemName; }, 15},
      {"Mail.ReceivedBytes", [](Settings& s) -> ColourNumber& { return s.Mail.ReceivedBytes; }, 10},
      {"Mail.SentBytes", [](Settings& s) -> ColourNumber& { return s.Mail.SentBytes; }, 10},
      {"Mail.NodeAddress", [](Settings& s) -> ColourNumber& { return s.Mail.NodeAddress; }, 13},
      {"Fax.SystemName", [](Settings& s) -> ColourNumber& { return s.Fax.SystemName; }, 15},
      {"Fax.PageCount", [](Settings& s) -> ColourNumber& { return s.Fax.PageCount; }, 14},
      {"Fax.ReceivedBytes", [](Settings& s) -> ColourNumber& { return s.Fax.ReceivedBytes; }, 10},
      {"Fax.Start", [](Settings& s) -> ColourNumber& { return s.Fax.Start; }, 9},
      {"Fax.Finish", [](Settings& s) -> ColourNumber& { return s.Fax.Finish; }, 9},
      {"Fax.BaudRate", [](Settings& s) -> ColourNumber& { return s.Fax.BaudRate; }, 13},
  };
  std::size_t colourRows = 0;
  for (const SettingRow& row : SettingRows()) colourRows += row.Kind == SettingKind::Colour;
  // Ties the two lists together: a colour row added to the table fails here until it has a case
  // above.
  EXPECT_EQ(colourRows, std::size(cases));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    const SettingRow* row = SettingRowOf(c.Key);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->Kind, SettingKind::Colour);
    Settings s = Defaults();
    // Both addresses lie in the same record, so they are equal only for the same member. Values
    // would not tell: Main.Header and Main.TitleUnderline are both 15.
    EXPECT_EQ(&row->Colour(s), &c.Field(s));
    EXPECT_EQ(ColourValue(s, *row), c.Default);
  }
}

// The fifteen name rows: one for each bulletin and emulation (the reader's
// tests spell their keys).
TEST(SettingRows, OneNameRowForEachBulletinAndEmulation) {
  // Holds row addresses, so two pairs of bulletin and emulation that lead to the same row fail at
  // the insert.
  std::set<const SettingRow*> rows;
  for (BulletinKind kind : AllBulletinKinds) {
    for (Emulation e : AllEmulations) {
      const SettingRow& row = NameSettingRow(kind, e);
      EXPECT_TRUE(rows.insert(&row).second) << row.Key;
      EXPECT_EQ(row.Kind, SettingKind::FileName);
      EXPECT_EQ(row.Bulletin, kind);
      EXPECT_EQ(row.Flavour, e);
    }
  }
}

TEST(SettingRows, NumbersKeepTheirFieldsWidth) {
  Settings s = Defaults();
  const SettingRow& nodes = *SettingRowOf("MailerNodes");
  const SettingRow& baud = *SettingRowOf("LocalBaud");
  // 70000 does not fit the 16-bit field, which keeps 70000 - 65536 = 4464; there is no clamping to
  // the row's range.
  SetNumberValue(s, nodes, 70000);
  EXPECT_EQ(s.MailerNodes, 4464);
  EXPECT_EQ(NumberValue(s, nodes), 4464);
  // Number rows have a Low of at least 1, yet -5 is stored: SetNumberValue does not check the
  // range, so a caller that needs it must.
  SetNumberValue(s, nodes, -5);
  EXPECT_EQ(s.MailerNodes, -5);
  SetNumberValue(s, baud, 70000);
  EXPECT_EQ(s.LocalBaud, 70000);
  EXPECT_EQ(NumberValue(s, baud), 70000);
  EXPECT_EQ(s.MailerNodes, -5);
}

// Item numbers count a row's place among the rows of its menu; every
// menu's items number 1 up without a gap.
TEST(SettingMenus, ItemNumbersAndRowsAgree) {
  // None is left out because it must have no items, as checked after the loop. The list is written
  // by hand, so a new menu has to be added here.
  for (SettingMenu menu : {SettingMenu::System, SettingMenu::Colours, SettingMenu::CallerColours,
                           SettingMenu::MailColours, SettingMenu::FaxColours,
                           SettingMenu::Filenames, SettingMenu::Toggles}) {
    const int count = MenuRowCount(menu);
    EXPECT_GT(count, 0);
    for (int item = 1; item <= count; ++item) {
      const SettingRow* row = MenuRow(menu, item);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->Menu, menu);
      // Item to row and back must give the same item, so no two items can share a row.
      EXPECT_EQ(MenuItemOf(*row), item);
      EXPECT_FALSE(row->Label.empty()) << row->Key;
      EXPECT_FALSE(row->Help.empty()) << row->Key;
    }
    EXPECT_EQ(MenuRow(menu, 0), nullptr);
    EXPECT_EQ(MenuRow(menu, count + 1), nullptr);
  }
  EXPECT_EQ(MenuRowCount(SettingMenu::None), 0);
  EXPECT_EQ(MenuRow(SettingMenu::None, 1), nullptr);
  // A row without a place on a menu has item number 0, which MenuRow answers with null. The next
  // two lines pin exact places, so moving rows within those menus can fail here.
  EXPECT_EQ(MenuItemOf(*SettingRowOf("MailerNodes")), 0);
  EXPECT_EQ(MenuItemOf(*SettingRowOf("LocalBaud")), 4);
  EXPECT_EQ(MenuItemOf(*SettingRowOf("AVATAR")), 9);
}

}  // namespace
