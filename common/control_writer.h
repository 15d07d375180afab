#pragma once
// The control-file writer of the configuration utility: the whole settings
// record stored as VESPERA.CTL. The file is at the same time the sysop's
// documentation: a banner, a help box with every switch and its values, a
// table of the colour names and numbers, a comment over each group of colour
// keys and a box about the file-name keys. Every setting stands on a line of
// its own, in a fixed order, the key filled with spaces to a column of 28
// characters and the value behind it. Lines end in CR LF, the last one too;
// the frames are code page 437 box-drawing bytes.
//
// What is written for each setting, and where, is its row of the settings
// schema (common/settings_schema.h): the lines of each block in the order of
// the rows, the help box's line for each row with a note.
//
// Everything written reads back through the control-file reader to the same
// settings, except: MailerNodes 0 is written (and stored) as 1; a colour
// outside 0 to 15 is written without a value, so the reader keeps what it
// had; bulletin names go through the reader's file-name rule, and an empty
// name is written as "No", which the reader takes as "not produced".

#include <string>

#include "common/net_address.h"
#include "common/settings.h"
#include "common/settings_schema.h"
#include "common/text.h"

// Width of the key column of a setting line.
constexpr int ControlKeyColumn = 28;

// "Yes" for true, "No" for false.
CountedString YesNoText(bool flag);

// The ColourNames text of a colour 0 to 15; the empty text for any other
// number.
CountedString ColourName(int number);

// An address as SystemAddress is written: all four parts, a node address
// with its ".0" (2:250/10.0).
CountedString AddressSettingText(const NetAddress& address);

// The value of a setting as the writer spells it ("Yes", "LightBlue",
// "2:250/10.0", "No" for a name switched off), as held: a MailerNodes of 0
// is "0".
std::string SettingValueText(const Settings& settings, const SettingRow& row);

// The value as it goes into the file: SettingValueText, but a 0 of a row
// that is written as 1 (MailerNodes) is "1".
std::string WrittenValueText(const Settings& settings, const SettingRow& row);

// Every empty name among the three becomes "No", the text the utility shows
// and edits for a file that is not produced.
void FillEmptyNamesWithNo(BulletinNames& names);

// One setting line without its line end: key filled with spaces to the key
// column, then value; a line without a value is the key alone.
CountedString SettingLine(const std::string& key, const std::string& value);

// The whole control file for settings, line ends included, as it is
// written: MailerNodes 0 as 1 and an empty bulletin name as "No".
std::string ControlFileText(const Settings& settings);

// Stores settings as the control file at dosPath (callers pass the program's
// own directory, ending in a separator, followed by "VESPERA.CTL"). First
// every empty bulletin name becomes "No" and a MailerNodes of 0 becomes 1
// in settings. The file is replaced only once the new one is complete: a
// failed save raises RunError and leaves the previous file intact.
void WriteControlFile(Settings& settings, const std::string& dosPath);
