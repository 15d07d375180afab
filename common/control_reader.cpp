/*
 * Turns the lines of a control file into settings. A line is split into key and value, an older
 * spelling of the key is replaced, and the key is looked for among the single-value keys, the
 * yes/no keys, the colours and the bulletin names; the parser of that group then sets the value.
 * Lines apply in file order, so a later one overrides an earlier one, and unknown keys pass
 * silently. ControlKeyOf and ControlValueUnderstood repeat these lookups without changing a
 * setting, so a new key or value must be known to both sides.
 */
#include "common/control_reader.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "common/host/file_access.h"
#include "common/net_address.h"
#include "common/text.h"

namespace {

// Bulletin names are cut to the DOS form: "callers12.ansi" becomes CALLERS1.ANS.
constexpr std::size_t BaseNameMax = 8;
constexpr std::size_t ExtensionMax = 4;  // the dot and three characters

using Synonym = ControlSynonym;

// Older spellings of keys; each behaves exactly like its key.
constexpr std::array<Synonym, 19> Synonyms = {{
    {"mailer", "mailersoftware"},
    {"ra_to_fd_import", "ra_to_mailer_import"},
    {"ra_to_im_import", "ra_to_mailer_import"},
    {"titlecolour", "main.title"},
    {"titleunderlinecolour", "main.titleunderline"},
    {"headingcolour", "main.header"},
    {"headingunderlinecolour", "main.headerunderline"},
    {"nodecolour", "caller.node"},
    {"namecolour", "caller.name"},
    {"locationcolour", "caller.location"},
    {"calledcolour", "caller.timescalled"},
    {"baudcolour", "caller.baudrate"},
    {"logoncolour", "caller.logon"},
    {"logoffcolour", "caller.logoff"},
    {"mailtimecolour", "mail.timecalled"},
    {"mailsystemcolour", "mail.systemname"},
    {"mailrcvdcolour", "mail.receivedbytes"},
    {"mailsentcolour", "mail.sentbytes"},
    {"mailnodecolour", "mail.nodeaddress"},
}};

struct YesNoKey {
  // Must be lower case, since it is compared with a key already lowered; a capital here would
  // never match.
  std::string_view Key;
  // A pointer to the member lets one row serve both ApplyKeyValue, which writes the flag, and
  // ControlKeyOf, which hands it on for display.
  bool Settings::*Field;
  std::string_view Written;  // as the utility writes it
};

constexpr std::array<YesNoKey, 11> YesNoKeys = {{
    {"ra_to_mailer_import", &Settings::RA_To_Mailer_Import, "RA_To_Mailer_Import"},
    {"fax_to_mailer_import", &Settings::Fax_To_Mailer_Import, "Fax_To_Mailer_Import"},
    {"multiline", &Settings::MultiLine, "MultiLine"},
    {"includesysop", &Settings::IncludeSysop, "IncludeSysop"},
    {"includehidden", &Settings::IncludeHidden, "IncludeHidden"},
    {"usehandles", &Settings::UseHandles, "UseHandles"},
    {"ascii", &Settings::ASCII, "ASCII"},
    {"ansi", &Settings::ANSi, "ANSi"},
    {"avatar", &Settings::AVATAR, "AVATAR"},
    {"enterprompt", &Settings::EnterPrompt, "EnterPrompt"},
    {"masklocal", &Settings::MaskLocal, "MaskLocal"},
}};

// The keys of one value each, as the utility writes them.
struct PlainKey {
  std::string_view Key;
  ControlValueKind Kind;
  std::string_view Written;
};

// These rows only let ControlKeyOf name the keys. Applying them is the if chain in ApplyKeyValue,
// so a new row needs a branch there.
constexpr std::array<PlainKey, 5> PlainKeys = {{
    {"bbssoftware", ControlValueKind::BbsChoice, "BBSSoftware"},
    {"mailersoftware", ControlValueKind::MailerChoice, "MailerSoftware"},
    {"systemaddress", ControlValueKind::Address, "SystemAddress"},
    {"mailernodes", ControlValueKind::Number, "MailerNodes"},
    {"localbaud", ControlValueKind::Number, "LocalBaud"},
}};

struct Choice {
  std::string_view Word;
  std::uint8_t Value;
};

constexpr std::array<Choice, 5> BbsChoices = {{
    {"ra20x", BbsRa20x},
    {"ra200", BbsRa20x},
    {"ra201", BbsRa20x},
    {"ra202", BbsRa20x},
    {"ra250", BbsRa250},
}};

// MailerNone is both a value one can ask for and the fallback for unknown words, so the value
// alone does not show which of them was written.
constexpr std::array<Choice, 10> MailerChoices = {{
    {"none", MailerNone},
    {"no", MailerNone},
    {"off", MailerNone},
    {"false", MailerNone},
    {"fd202", MailerFd202},
    {"fd211", MailerFd21x},
    {"fd212", MailerFd21x},
    {"fd21x", MailerFd21x},
    {"fd220", MailerFd220},
    {"im", MailerIm},
}};

template <std::size_t N>
bool InChoices(const std::array<Choice, N>& choices, const std::string& value) {
  // Answers what ChoiceOf cannot: "none" and "frontdoor" both give MailerNone, but only the first
  // is in the table.
  const std::string word = LowerCase(value);
  for (const Choice& choice : choices) {
    if (word == choice.Word) return true;
  }
  return false;
}

template <std::size_t N>
std::uint8_t ChoiceOf(const std::array<Choice, N>& choices, const std::string& value,
                      std::uint8_t otherwise) {
  const std::string word = LowerCase(value);
  for (const Choice& choice : choices) {
    if (word == choice.Word) return choice.Value;
  }
  return otherwise;
}

// Expects a lowered word; "No" as written would not match.
bool IsDisableWord(const std::string& word) {
  return word == "no" || word == "false" || word == "off";
}

// Replaces once and does not look the result up again, so a synonym must lead straight to a
// current key, not to another synonym. The key has to be lowered already.
std::string CanonicalKey(const std::string& key) {
  for (const Synonym& synonym : Synonyms) {
    if (key == synonym.Word) return std::string(synonym.Key);
  }
  return key;
}

// True means that the key was a bulletin key, whatever its value. A value that gives no usable
// name stores an empty one, which switches the file off; the earlier name is not kept.
bool ApplyBulletinName(Settings& settings, const std::string& key, const std::string& value) {
  if (key == "asc_bulletin" || key == "ans_bulletin") {
    const Emulation e = key == "asc_bulletin" ? Emulation::Ascii : Emulation::Ansi;
    const std::string name = ParseBulletinFileName(value);
    for (BulletinKind kind : AllBulletinKinds) NameOf(NamesOf(settings, kind), e) = name;
    return true;
  }
  for (BulletinKind kind : AllBulletinKinds) {
    for (Emulation e : AllEmulations) {
      if (key == LowerCase(BulletinNameKey(kind, e))) {
        NameOf(NamesOf(settings, kind), e) = ParseBulletinFileName(value);
        return true;
      }
    }
  }
  return false;
}

bool ApplyColour(Settings& settings, const std::string& key, const std::string& value) {
  for (const ColourSettingKey& colour : ColourSettingKeys) {
    if (key == LowerCase(std::string(colour.Key))) {
      // The result is ignored because a colour not understood leaves the target as it was. The key
      // has matched either way, so the search ends.
      ParseColour(value, ColourOf(settings, colour.Which));
      return true;
    }
  }
  return false;
}

}  // namespace

bool OpenKeyFile(KeyFile& file, const std::string& dosPath) {
  file = KeyFile{};
  if (!FileExists(dosPath)) return false;
  FileHandle opened = OpenFile(dosPath, ReadDenyNone);
  if (!opened.IsOpen()) return false;
  // The handle moves into the line reader, which owns it from here on.
  file.Lines = TextLinesOfFile(std::move(opened), ControlLineMax);
  file.Open = true;
  return true;
}

void OpenKeyText(KeyFile& file, const std::string& content) {
  file = KeyFile{};
  file.Lines = TextLinesOfText(content, ControlLineMax);
  file.Open = true;
}

bool NextKeyValue(KeyFile& file) {
  file.Key.clear();
  file.Value.clear();
  if (!file.Open) return false;
  std::string line;
  while (NextTextLine(file.Lines, line)) {
    // Only a ';' in the first column makes a comment; after a blank it is read as part of the key.
    if (!line.empty() && line.front() == ';') continue;
    if (SplitKeyValue(line, file.Key, file.Value)) return true;
  }
  return false;
}

void CloseKeyFile(KeyFile& file) {
  file = KeyFile{};
}

bool SplitKeyValue(const std::string& line, std::string& key, std::string& value) {
  key.clear();
  value.clear();
  std::string text = line;
  const std::size_t equals = text.find('=');
  // Only the first '=' is a separator, so "Key = a=b" keeps the value "a=b".
  if (equals != std::string::npos) text[equals] = ' ';
  const auto words = WordCount(text);
  if (words < 2) return false;
  key = ExtractWords(text, 1, 1);
  // The value is all the words after the key: "Caller.Name Light Blue" gives "Light Blue", which
  // then fails as a colour instead of passing as "Light".
  value = ExtractWords(text, 2, words - 1);
  return true;
}

// On false the target is untouched, and ApplyKeyValue relies on this to keep the earlier setting.
bool ParseYesNo(const std::string& value, bool& target) {
  const std::string word = LowerCase(value);
  if (word == "yes" || word == "true" || word == "on") {
    target = true;
    return true;
  }
  if (IsDisableWord(word)) {
    target = false;
    return true;
  }
  return false;
}

bool ParseColour(const std::string& value, ColourNumber& target) {
  const std::string word = LowerCase(value);
  for (std::size_t number = 0; number < ColourCount; ++number) {
    // Numbers are compared as text, so "7" is a colour and "07" is not.
    if (word == std::to_string(number) || word == LowerCase(std::string(ColourNames[number]))) {
      target = static_cast<ColourNumber>(number);
      return true;
    }
  }
  return false;
}

std::string ParseBulletinFileName(const std::string& value) {
  const std::string word = LowerCase(value);
  // Tested on the whole value before any cutting, as a plain "No" would otherwise become a file
  // called NO.
  if (IsDisableWord(word)) return {};
  // A value that ends in a separator, such as "C:\TXT\", leaves no file part and so ends as an
  // empty name.
  const std::size_t lastSeparator = word.find_last_of("\\/:");
  const std::string file =
      lastSeparator == std::string::npos ? word : word.substr(lastSeparator + 1);
  // The first dot ends the base, so "log.old.ans" becomes LOG.OLD.
  const std::size_t dot = file.find('.');
  std::string base = file.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : file.substr(dot);
  if (base.size() > BaseNameMax) base.resize(BaseNameMax);
  if (extension.size() > ExtensionMax) extension.resize(ExtensionMax);
  // Blanks at either end (" F" behind a separator, a base cut after a
  // blank) name no file that can be written back into the control file:
  // its value loses them when read again.
  std::string name = UpperCase(base + extension);
  while (!name.empty() && IsBlank(name.back())) name.pop_back();
  // For an empty name the search gives npos, which min brings down to 0 so that nothing is erased.
  name.erase(0, std::min(name.size(), name.find_first_not_of(" \t")));
  if (name == "." || name == ".." || name.find('\0') != std::string::npos) return {};
  // A file named like a word that switches the file off ("C:\TXT\OFF") would
  // be written back as that word and read as switched off.
  if (IsDisableWord(LowerCase(name))) return {};
  return name;
}

std::uint8_t ParseMailerChoice(const std::string& value) {
  return ChoiceOf(MailerChoices, value, MailerNone);
}

std::uint8_t ParseBbsChoice(const std::string& value) {
  return ChoiceOf(BbsChoices, value, BbsRa20x);
}

void ApplyKeyValue(Settings& settings, const std::string& rawKey, const std::string& rawValue) {
  const std::string key = CanonicalKey(LowerCase(rawKey));
  const std::string value = LowerCase(rawValue);
  if (key == "bbssoftware") {
    SetBbsSoftware(settings, ParseBbsChoice(value));
  } else if (key == "mailersoftware") {
    SetMailerSoftware(settings, ParseMailerChoice(value));
  } else if (key == "systemaddress") {
    // A bad address can still change the setting: 2:x/10 leaves 2:0/10.0.
    ParseNetAddress(value, settings.SystemAddress, settings.SystemAddress);
  } else if (key == "mailernodes") {
    const auto number = static_cast<std::uint32_t>(TextToLong(value));
    // Keeps the low 16 bits and reads them as signed: 65537 becomes 1 and 40000 becomes -25536.
    settings.MailerNodes = static_cast<std::int16_t>(static_cast<std::uint16_t>(number & 0xFFFFu));
  } else if (key == "localbaud") {
    settings.LocalBaud = TextToLong(value);
  } else {
    for (const YesNoKey& yesNo : YesNoKeys) {
      if (key == yesNo.Key) {
        ParseYesNo(value, settings.*(yesNo.Field));
        // Returns even when the value was not understood, since the key is settled and the flag
        // keeps its value.
        return;
      }
    }
    if (ApplyColour(settings, key, value)) return;
    ApplyBulletinName(settings, key, value);
  }
}

ControlKey ControlKeyOf(const std::string& rawKey) {
  const std::string key = CanonicalKey(LowerCase(rawKey));
  ControlKey found;
  for (const PlainKey& plain : PlainKeys) {
    if (key == plain.Key) {
      found.Kind = plain.Kind;
      found.Name = std::string(plain.Written);
      return found;
    }
  }
  for (const YesNoKey& yesNo : YesNoKeys) {
    if (key == yesNo.Key) {
      found.Kind = ControlValueKind::YesNo;
      found.Name = std::string(yesNo.Written);
      found.Flag = yesNo.Field;
      return found;
    }
  }
  for (const ColourSettingKey& colour : ColourSettingKeys) {
    if (key == LowerCase(std::string(colour.Key))) {
      found.Kind = ControlValueKind::Colour;
      found.Name = std::string(colour.Key);
      found.Colour = colour.Which;
      return found;
    }
  }
  if (key == "asc_bulletin" || key == "ans_bulletin") {
    found.Kind = ControlValueKind::FileName;
    found.Name = key == "asc_bulletin" ? "ASC_Bulletin" : "ANS_Bulletin";
    found.Flavour = key == "asc_bulletin" ? Emulation::Ascii : Emulation::Ansi;
    // Bulletin stays at its default here, so a caller has to look at EveryBulletin before using
    // it.
    found.EveryBulletin = true;
    return found;
  }
  for (BulletinKind kind : AllBulletinKinds) {
    for (Emulation e : AllEmulations) {
      if (key == LowerCase(BulletinNameKey(kind, e))) {
        found.Kind = ControlValueKind::FileName;
        found.Name = BulletinNameKey(kind, e);
        found.Bulletin = kind;
        found.Flavour = e;
        return found;
      }
    }
  }
  // Nothing matched: the untouched ControlKey is what callers see as Unknown.
  return found;
}

bool ControlValueUnderstood(ControlValueKind kind, const std::string& value) {
  switch (kind) {
    case ControlValueKind::BbsChoice: return InChoices(BbsChoices, value);
    case ControlValueKind::MailerChoice: return InChoices(MailerChoices, value);
    case ControlValueKind::Address: {
      // This and the other locals below only receive the parsed value; the answer is whether
      // parsing succeeded.
      NetAddress address{};
      return ParseNetAddress(LowerCase(value), address, address);
    }
    case ControlValueKind::Number: {
      std::int32_t number = 0;
      return ReadNumber(TrimChar(LowerCase(value), ' '), number);
    }
    case ControlValueKind::YesNo: {
      bool flag = false;
      return ParseYesNo(value, flag);
    }
    case ControlValueKind::Colour: {
      ColourNumber colour = 0;
      return ParseColour(value, colour);
    }
    case ControlValueKind::FileName:
      // An empty name stands for both "switched off" and "unusable", so the words for off are
      // asked first: "No" is understood, "C:\TXT\" is not.
      return IsDisableWord(LowerCase(value)) || !ParseBulletinFileName(value).empty();
    case ControlValueKind::Unknown: break;
  }
  return false;
}

// The span points at the constant table, so it stays valid for the whole run.
std::span<const ControlSynonym> ControlSynonyms() { return Synonyms; }

void ApplyControlText(Settings& settings, const std::string& content) {
  KeyFile file;
  OpenKeyText(file, content);
  while (NextKeyValue(file)) ApplyKeyValue(settings, file.Key, file.Value);
  CloseKeyFile(file);
}

void ReadControlFile(Settings& settings, const std::string& dosPath) {
  KeyFile file;
  // A file that is missing or cannot be opened leaves the settings as they are, and the caller is
  // not told.
  if (OpenKeyFile(file, dosPath)) {
    while (NextKeyValue(file)) ApplyKeyValue(settings, file.Key, file.Value);
  }
  CloseKeyFile(file);
}
