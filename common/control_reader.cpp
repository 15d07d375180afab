/*
 * Turns the lines of a control file into settings: a KeyFile is opened over a file or a text,
 * NextKeyValue moves it from one setting line to the next, and each pair goes through the key
 * lookup to ApplySettingValue, which parses the value by the kind of its setting.
 * ControlValueUnderstood and BulletinNameShortening judge a value with the same tables and parsers
 * but change no settings, so their verdicts follow the rules that apply it.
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

constexpr std::size_t BaseNameMax = 8;
// Since the dot is counted, IsDosFileName, which looks at the part behind the dot, takes one off.
constexpr std::size_t ExtensionMax = 4;  // the dot and three characters

// Word must be in lower case: it is compared with the lowered value, and a capital in it would
// never match.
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

// The switch-off words are listed although the fallback gives MailerNone as well, because being in
// the table is what makes them count as understood.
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

// Needed beside ChoiceOf, whose result cannot tell a match from the fallback: "none" and
// "frontdoor" both give MailerNone.
template <std::size_t N>
bool InChoices(const std::array<Choice, N>& choices, const std::string& value) {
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

// Expects a word already in lower case; "No" as typed would not match.
bool IsDisableWord(const std::string& word) {
  return word == "no" || word == "false" || word == "off";
}

// A file-name value as the reader splits it: everything up to and
// including its last "\", "/" or ":" is the directory; the rest is split at
// its first "." into the base and the extension (dot included).
struct NameParts {
  bool HadDirectory = false;
  std::string Base;
  std::string Extension;
};

// "c:\txt\a.b.c" gives the base "a" and the extension ".b.c". A value that ends in a separator
// gives two empty parts, and a name without a dot is all base.
NameParts SplitName(const std::string& word) {
  NameParts parts;
  const std::size_t lastSeparator = word.find_last_of("\\/:");
  parts.HadDirectory = lastSeparator != std::string::npos;
  const std::string file = parts.HadDirectory ? word.substr(lastSeparator + 1) : word;
  const std::size_t dot = file.find('.');
  parts.Base = file.substr(0, dot);
  parts.Extension = dot == std::string::npos ? std::string() : file.substr(dot);
  return parts;
}

// The punctuation a DOS file name may hold besides letters and digits.
constexpr std::string_view DosNamePunctuation = "!#$%&'()-@^_`{}~";

// Lower-case letters fail, so a name has to be in capitals before it is asked about.
bool IsDosNameChar(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
         DosNamePunctuation.find(ch) != std::string_view::npos;
}

bool AllDosNameChars(std::string_view text) {
  for (char ch : text) {
    if (!IsDosNameChar(ch)) return false;
  }
  return true;
}

}  // namespace

bool OpenKeyFile(KeyFile& file, const std::string& dosPath) {
  // Drops whatever the KeyFile held before, so one that fails to open cannot go on giving lines of
  // an earlier file.
  file = KeyFile{};
  if (!FileExists(dosPath)) return false;
  FileHandle opened = OpenFile(dosPath, ReadDenyNone);
  if (!opened.IsOpen()) return false;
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
    if (!line.empty() && line.front() == ';') continue;
    // A failed split empties both strings, so they are empty as well when the lines run out.
    if (SplitKeyValue(line, file.Key, file.Value)) return true;
  }
  return false;
}

void CloseKeyFile(KeyFile& file) {
  file = KeyFile{};
}

// Only the first "=" turns into a blank, wherever it stands. "ASC_Vespera = A=B.TXT" keeps the
// value "A=B.TXT", but without the separating sign "ASC_Vespera A=B.TXT" has the value "A B.TXT".
bool SplitKeyValue(const std::string& line, std::string& key, std::string& value) {
  key.clear();
  value.clear();
  std::string text = line;
  const std::size_t equals = text.find('=');
  if (equals != std::string::npos) text[equals] = ' ';
  const auto words = WordCount(text);
  if (words < 2) return false;
  key = ExtractWords(text, 1, 1);
  // All words but the first: "Caller.Name Light Blue" has three, so two are taken from the second
  // on.
  value = ExtractWords(text, 2, words - 1);
  return true;
}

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
    // The number is compared as text, not converted, which is what keeps "07" and "+7" out.
    if (word == std::to_string(number) || word == LowerCase(std::string(ColourNames[number]))) {
      target = static_cast<ColourNumber>(number);
      return true;
    }
  }
  return false;
}

// "C:\TXT\LongBulletin.Text" loses its directory, is split into "longbulletin" and ".text", cut to
// "longbull" and ".tex", and comes out as "LONGBULL.TEX".
std::string ParseBulletinFileName(const std::string& value) {
  const std::string word = LowerCase(value);
  if (IsDisableWord(word)) return {};
  const NameParts parts = SplitName(word);
  std::string base = parts.Base;
  std::string extension = parts.Extension;
  if (base.size() > BaseNameMax) base.resize(BaseNameMax);
  if (extension.size() > ExtensionMax) extension.resize(ExtensionMax);
  // Blanks at either end (" F" behind a separator, a base cut after a
  // blank) name no file that can be written back into the control file:
  // its value loses them when read again.
  std::string name = UpperCase(base + extension);
  while (!name.empty() && IsBlank(name.back())) name.pop_back();
  // For a name with nothing left the search finds no position, and the minimum turns that into the
  // length 0, so the erase stays in range.
  name.erase(0, std::min(name.size(), name.find_first_not_of(" \t")));
  // Tested after the cuts and the trimming, because these can produce such a name: "..   x" is cut
  // to two dots and two blanks and then trimmed to "..".
  if (name == "." || name == ".." || name.find('\0') != std::string::npos) return {};
  // A file named like a word that switches the file off ("C:\TXT\OFF") would
  // be written back as that word and read as switched off.
  if (IsDisableWord(LowerCase(name))) return {};
  return name;
}

std::string BulletinNameShortening(const std::string& value) {
  const std::string name = ParseBulletinFileName(value);
  // Equal apart from letter case means taken as written; an empty name was switched off or
  // refused, which is no shortening.
  if (name.empty() || name == UpperCase(value)) return {};
  const NameParts parts = SplitName(LowerCase(value));
  std::string how;
  const auto add = [&how](std::string_view part) {
    if (!how.empty()) how += " and ";
    how += part;
  };
  if (parts.HadDirectory) add("the directory dropped");
  if (parts.Base.size() > BaseNameMax) add("the name cut to 8 characters");
  if (parts.Extension.size() > ExtensionMax) add("the extension cut to 3 characters");
  // Reached when the name differs but nothing was dropped or cut, which leaves the trimming as the
  // cause, as for "X " with its closing blank.
  if (how.empty()) add("the blanks at its ends dropped");
  return how;
}

bool IsDosFileName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > BaseNameMax || !AllDosNameChars(base)) return false;
  if (dot == std::string_view::npos) return true;
  const std::string_view extension = name.substr(dot + 1);
  // A closing dot is refused because nothing follows it, and a second dot because the dot is not
  // among the allowed characters.
  return !extension.empty() && extension.size() <= ExtensionMax - 1 && AllDosNameChars(extension);
}

bool IsSwitchOffWord(const std::string& value) { return IsDisableWord(LowerCase(value)); }

std::uint8_t ParseMailerChoice(const std::string& value) {
  return ChoiceOf(MailerChoices, value, MailerNone);
}

std::uint8_t ParseBbsChoice(const std::string& value) {
  return ChoiceOf(BbsChoices, value, BbsRa20x);
}

void ApplySettingValue(Settings& settings, const SettingKey& key, const std::string& rawValue) {
  const std::string value = LowerCase(rawValue);
  // A shortcut key names no single row: the name is parsed once and stored for each bulletin kind,
  // so an unusable value switches all of them off.
  if (key.Every != nullptr) {
    const std::string name = ParseBulletinFileName(value);
    for (BulletinKind kind : AllBulletinKinds) {
      NameOf(NamesOf(settings, kind), key.Every->Flavour) = name;
    }
    return;
  }
  if (key.Row == nullptr) return;
  const SettingRow& row = *key.Row;
  switch (row.Kind) {
    case SettingKind::BbsChoice: SetBbsSoftware(settings, ParseBbsChoice(value)); break;
    case SettingKind::MailerChoice: SetMailerSoftware(settings, ParseMailerChoice(value)); break;
    case SettingKind::Address:
      ParseNetAddress(value, settings.SystemAddress, settings.SystemAddress);
      break;
    // A text that is no number is stored as well, as 0: "MailerNodes two" leaves 0, not the
    // earlier value.
    case SettingKind::Number: SetNumberValue(settings, row, TextToLong(value)); break;
    // The result is ignored here and for colours, since an unrecognised word leaves the setting as
    // it was.
    case SettingKind::YesNo: ParseYesNo(value, settings.*(row.Flag)); break;
    case SettingKind::Colour: ParseColour(value, row.Colour(settings)); break;
    case SettingKind::FileName:
      NameOf(NamesOf(settings, row.Bulletin), row.Flavour) = ParseBulletinFileName(value);
      break;
  }
}

void ApplyKeyValue(Settings& settings, const std::string& key, const std::string& value) {
  ApplySettingValue(settings, FindSettingKey(key), value);
}

// The parsers store into locals that are thrown away, so asking changes no setting and can come
// before or after the value is applied.
bool ControlValueUnderstood(SettingKind kind, const std::string& value) {
  switch (kind) {
    case SettingKind::BbsChoice: return InChoices(BbsChoices, value);
    case SettingKind::MailerChoice: return InChoices(MailerChoices, value);
    case SettingKind::Address: {
      NetAddress address{};
      return ParseNetAddress(LowerCase(value), address, address);
    }
    case SettingKind::Number: {
      std::int32_t number = 0;
      return ReadNumber(TrimChar(LowerCase(value), ' '), number);
    }
    case SettingKind::YesNo: {
      bool flag = false;
      return ParseYesNo(value, flag);
    }
    case SettingKind::Colour: {
      ColourNumber colour = 0;
      return ParseColour(value, colour);
    }
    case SettingKind::FileName:
      // The switch-off words are asked for separately, because ParseBulletinFileName gives the
      // empty name both for them and for a value it cannot use.
      return IsDisableWord(LowerCase(value)) || !ParseBulletinFileName(value).empty();
  }
  return false;
}

void ApplyControlText(Settings& settings, const std::string& content) {
  KeyFile file;
  OpenKeyText(file, content);
  while (NextKeyValue(file)) ApplyKeyValue(settings, file.Key, file.Value);
  CloseKeyFile(file);
}

// Each line takes effect as it is read, so when reading fails part-way and RunError is raised, the
// settings of the lines before it are already changed.
void ReadControlFile(Settings& settings, const std::string& dosPath) {
  KeyFile file;
  if (OpenKeyFile(file, dosPath)) {
    while (NextKeyValue(file)) ApplyKeyValue(settings, file.Key, file.Value);
  }
  CloseKeyFile(file);
}
