#pragma once
// The control-file reader: VESPERA.CTL read over the settings the caller
// has already filled (the defaults, and in the utility what its detection
// found). Both programs use it. It never reports anything: a missing file,
// an unknown key or an unusable value is passed over, so that a hand-edited
// file with mistakes still gives a working configuration.
//
// The file, as read (one line at a time, common/text_line_reader.h):
// - A line ends at a CR, a CR LF or a lone LF. A Ctrl-Z (byte 26) ends the
//   file wherever it stands; the text in front of it on its line still
//   counts.
// - Only the first 255 characters of a line are read; the rest of that line
//   is skipped.
// - A line whose first character is ";" is a comment.
// - In any other line the first "=" counts as a blank. The first
//   blank-separated word (blank: space or TAB) is the key, the value runs
//   from the second word to the end of the line without trailing blanks.
//   A line with fewer than two words is skipped.
// - Keys and values are compared in lower case (letters A-Z only); lines
//   apply in file order, so a later line for a setting overrides an earlier.
// Neither keys, values nor the path are cut to DOS limits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/settings.h"
#include "common/settings_schema.h"
#include "common/text_line_reader.h"

// Longest part of a line that is read.
constexpr std::size_t ControlLineMax = 255;

// The reader of the settings of one control file. The file is read a line
// at a time while the settings are taken from it, so it is open from the
// open to the end of its text (or a failure to read it); what is held in
// memory is one block and one line, whatever the size of the file. A key
// file over text in memory keeps a copy of the text instead.
struct KeyFile {
  bool Open = false;     // opened (the file itself is closed at its end)
  TextLineReader Lines;  // the file or the text, from the next line on
  std::string Key;       // current key, as it stands in the line
  std::string Value;     // current value, as it stands in the line
};

// Opens the file: true when it exists as a file and could be opened for
// reading. The open flag is cleared first and set only on success.
bool OpenKeyFile(KeyFile& file, const std::string& dosPath);
// Opens a key file over text already in memory (always succeeds).
void OpenKeyText(KeyFile& file, const std::string& content);
// Finds the next setting line and sets the current key and value from it;
// false when none is left or the file is not open. Key and value are
// emptied first. A failure to read the file raises RunError (the file is
// then closed).
bool NextKeyValue(KeyFile& file);
// Closes the file if it is open.
void CloseKeyFile(KeyFile& file);

// Splits one line (without its line end) into key and value; false, with
// both empty, when the line has fewer than two words.
bool SplitKeyValue(const std::string& line, std::string& key, std::string& value);

// The value kinds. Each looks at the value in lower case.
//
// "yes", "true", "on" store true, "no", "false", "off" false; anything else
// leaves target as it is. True when the value was recognised.
bool ParseYesNo(const std::string& value, bool& target);
// "0" to "15" exactly, or a colour name of ColourNames in any letter case;
// anything else (07, +7, grey) leaves target as it is. True when stored.
bool ParseColour(const std::string& value, ColourNumber& target);
// A bulletin file name: "no", "false" and "off" give the empty name (the
// file is not produced). Any other value is taken as a path of which only
// the part after the last "\", "/" or ":" counts; that part is split at its
// first "." into a base cut to 8 characters and an extension, dot included,
// cut to 4, and joined in upper case, without blanks at either end (which
// no control-file value can keep). A name that would leave the text-files
// directory or cannot name a file there ("." or "..", or one holding a NUL
// byte), or one that is itself "no", "false" or "off" ("C:\TXT\OFF"), gives
// the empty name too, as does a value ending in a separator.
std::string ParseBulletinFileName(const std::string& value);
// How ParseBulletinFileName shortens a value it keeps a name of, in words:
// "the directory dropped", "the name cut to 8 characters", "the extension
// cut to 3 characters" (joined by " and " where there are several). Empty
// when it keeps the value as it stands (only in capitals), switches the
// file off or keeps no name.
std::string BulletinNameShortening(const std::string& value);
// Whether name is a file name that the generator writes as it stands and
// that DOS can hold: one to eight characters, optionally a dot and one to
// three more, each a capital A to Z, a digit or one of
// ! # $ % & ' ( ) - @ ^ _ ` { } ~ (no blank, separator, wildcard, control
// byte or byte above 127). A name that is one of "no", "false" and "off"
// switches the file off instead (IsSwitchOffWord).
bool IsDosFileName(std::string_view name);
// "no", "false" or "off" in any letter case: the words that switch a file
// off (and a yes/no setting, or the mailer).
bool IsSwitchOffWord(const std::string& value);
// Mailer and BBS choices: the table value of the text, or the first entry
// (None, RA20x) for a text not in the list.
std::uint8_t ParseMailerChoice(const std::string& value);
std::uint8_t ParseBbsChoice(const std::string& value);

// Applies one key and value to settings (both compared in lower case, a
// synonym standing for its key, common/settings_schema.h); an unknown key
// does nothing.
void ApplyKeyValue(Settings& settings, const std::string& key, const std::string& value);

// True when ApplyKeyValue takes the value as a value of the kind rather
// than falling back on something: a word of the choice's list; an address
// whose zone, net and node are numbers (ParseNetAddress); a number
// (common/text.h, blanks around it allowed); a yes/no word; a colour of
// ParseColour; for a file name "No", "False", "Off" or a value that
// ParseBulletinFileName keeps a name of.
bool ControlValueUnderstood(SettingKind kind, const std::string& value);

// Applies one value to the setting (or the names) a key names, as
// ApplyKeyValue does; nothing for a key that names nothing.
void ApplySettingValue(Settings& settings, const SettingKey& key, const std::string& value);

// Applies every setting line of a control file's text.
void ApplyControlText(Settings& settings, const std::string& content);

// Reads the control file at dosPath into settings. Without a readable file
// settings keep their values.
void ReadControlFile(Settings& settings, const std::string& dosPath);
