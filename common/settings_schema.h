#pragma once
// The settings schema: one row for each setting of the control file
// VESPERA.CTL, in the order in which the utility writes them. A row says
// everything the programs know of its setting: the key as the writer spells
// it (the reader takes it in any letter case) and the older keys the reader
// also takes, the kind of its value and the range vescfg takes, the field of
// Settings it sets, where the writer puts it and what the file's help box
// says of it, and where vescfg edits it, with the item's label and help
// line. The control-file reader, the writer, the check pass of
// vespera --check and vescfg's menus and editors all read this table.
//
// A setting is added by adding its row (and its field to Settings): the
// reader then takes its key, the writer writes it in its block (and in the
// help box when the row has a note), the check tells a value of it that is
// not understood, and vescfg shows it in the menu the row names: a yes/no
// setting as a toggle, a colour with its picker. A row's order among the
// rows of its menu is its item number there. The System menu chooses its
// editor by the kind of the row's value, and has one editor of each kind
// (the BBS and mailer lists, the address, the baud mask): a setting of
// those kinds more needs its editor there too.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/display_codes.h"
#include "common/settings.h"

// The kind of value a setting holds, and so how it is read and written.
enum class SettingKind : std::uint8_t {
  BbsChoice,     // BBSSoftware: RA20x or RA250
  MailerChoice,  // MailerSoftware: None, FD202, FD21x, FD220 or IM
  Address,       // SystemAddress: zone:net/node.point
  Number,        // a whole number; vescfg takes Low to High
  YesNo,         // Yes, No, On, Off, True, False
  Colour,        // a colour name or number, 0 to 15
  FileName,      // a bulletin's file name (8 characters, a dot and 3), or No
};

// The block of the control file a setting's line stands in.
enum class SettingSection : std::uint8_t {
  System,         // after the help box
  MainColours,    // "The following four colour options are used in ALL ..."
  CallerColours,  // "... used in the Todays Callers bulletin."
  MailColours,    // "... used in the mail bulletins."
  FaxColours,     // "... used in the fax calls bulletins."
  FileNames,      // after the file-name box
};

// Where vescfg edits a setting.
enum class SettingMenu : std::uint8_t {
  None,           // nowhere: the file (or the detection) sets it
  System,         // an item of the System menu
  Colours,        // an item of the Colours menu, the picker at once
  CallerColours,  // an item of the list of the callers bulletin's colours
  MailColours,    // an item of the list of the mail bulletins' colours
  FaxColours,     // an item of the list of the fax bulletins' colours
  Filenames,      // the line of its Flavour in its bulletin's names box
  Toggles,        // an item of the Toggles menu
};

// The field of one colour setting (Settings::Main.Title and so on).
using ColourAccess = ColourNumber& (*)(Settings&);

struct SettingRow {
  std::string_view Key;  // as the writer spells it: "MultiLine", "Caller.LogOn"
  // Older keys that the reader takes for this one, in lower case; unused
  // places are empty.
  std::array<std::string_view, 2> Synonyms{};
  SettingKind Kind = SettingKind::YesNo;
  SettingSection Section = SettingSection::System;
  // What the help box at the top of the file says of the setting, up to
  // three lines; a setting without a note is not in the box.
  std::array<std::string_view, 3> FileNote{};
  SettingMenu Menu = SettingMenu::None;
  std::string_view Label{};  // the item's text in its menu, list or box
  std::string_view Help{};   // the item's help line

  // The field, by kind. BbsChoice, MailerChoice and Address have one field
  // each (BBSSoftware, MailerSoftware and SystemAddress).
  bool Settings::*Flag = nullptr;                 // YesNo
  ColourAccess Colour = nullptr;                  // Colour
  std::int32_t Settings::*Long = nullptr;         // Number of 32 bits
  std::int16_t Settings::*Short = nullptr;        // Number of 16 bits (low bits kept)
  BulletinKind Bulletin = BulletinKind::Callers;  // FileName
  Emulation Flavour = Emulation::Ascii;           // FileName
  // Number: what vescfg takes, the range the help box names; the writer
  // writes a 0 as 1 where ZeroWrittenAsOne is set.
  std::int32_t Low = 0;
  std::int32_t High = 0;
  bool ZeroWrittenAsOne = false;
};

// Every setting, in the order of the file.
std::span<const SettingRow> SettingRows();

// A key the reader takes that the writer never writes: it sets one name of
// every bulletin at once.
struct EveryBulletinKey {
  std::string_view Key;  // "ASC_Bulletin"
  Emulation Flavour;
};
std::span<const EveryBulletinKey> EveryBulletinKeys();

// What a word of the control file names: one setting, one name of every
// bulletin, or nothing (both null).
struct SettingKey {
  const SettingRow* Row = nullptr;
  const EveryBulletinKey* Every = nullptr;
  bool Known() const { return Row != nullptr || Every != nullptr; }
};

// The setting or shortcut that a key names in any letter case, a synonym
// standing for its key.
SettingKey FindSettingKey(std::string_view word);

// The row of a key as the writer spells it (exactly); nullptr for none.
const SettingRow* SettingRowOf(std::string_view key);

// The row of one bulletin name.
const SettingRow& NameSettingRow(BulletinKind kind, Emulation e);

// The kind of value a key takes: its row's, FileName for a shortcut.
SettingKind KindOf(const SettingKey& key);

// The key as the writer spells it, or as the shortcut is spelt
// ("ASC_Bulletin"); empty for nothing.
std::string_view KeyText(const SettingKey& key);

// The colour of a Colour row in a record that is not changed.
ColourNumber ColourValue(const Settings& settings, const SettingRow& row);

// The number of a Number row, as held.
std::int32_t NumberValue(const Settings& settings, const SettingRow& row);

// Stores a number in a Number row's field (a 16-bit field keeps the low 16
// bits).
void SetNumberValue(Settings& settings, const SettingRow& row, std::int32_t value);

// vescfg's items: the number of rows of a menu, and the row of item 1 to
// that number (nullptr for any other); the item number of a row in its
// menu (0 for a row without a menu). The names are the exception: each
// bulletin has a box of its own, on which a row stands on the line of its
// Flavour (NameSettingRow).
int MenuRowCount(SettingMenu menu);
const SettingRow* MenuRow(SettingMenu menu, int item);
int MenuItemOf(const SettingRow& row);
