#include "common/settings_schema.h"

#include <stdexcept>

#include "common/text.h"

namespace {

template <auto Group, auto Field>
ColourNumber& ColourField(Settings& settings) {
  return (settings.*Group).*Field;
}

using K = SettingKind;
using S = SettingSection;
using M = SettingMenu;

// The range of the numbers, as the help box of the file names it.
constexpr std::int32_t LowestNumber = 1;
constexpr std::int32_t HighestNumber = 99999;

constexpr std::string_view NoteForAscii = "ASCII bulletin filename; Enter 'No' to disable";
constexpr std::string_view NoteForAnsi = "ANSi bulletin filename; Enter 'No' to disable";
constexpr std::string_view NoteForAvatar = "AVATAR bulletin filename; Enter 'No' to disable";

// The three names of one bulletin, in Emulation order.
constexpr SettingRow AsciiName(std::string_view key, BulletinKind kind) {
  return {.Key = key,
          .Kind = K::FileName,
          .Section = S::FileNames,
          .Menu = M::Filenames,
          .Label = "ASCII ",
          .Help = NoteForAscii,
          .Bulletin = kind,
          .Flavour = Emulation::Ascii};
}
constexpr SettingRow AnsiName(std::string_view key, BulletinKind kind) {
  return {.Key = key,
          .Kind = K::FileName,
          .Section = S::FileNames,
          .Menu = M::Filenames,
          .Label = "ANSi  ",
          .Help = NoteForAnsi,
          .Bulletin = kind,
          .Flavour = Emulation::Ansi};
}
constexpr SettingRow AvatarName(std::string_view key, BulletinKind kind) {
  return {.Key = key,
          .Kind = K::FileName,
          .Section = S::FileNames,
          .Menu = M::Filenames,
          .Label = "AVATAR",
          .Help = NoteForAvatar,
          .Bulletin = kind,
          .Flavour = Emulation::Avatar};
}

constexpr SettingRow Rows[] = {
    // The system block, after the help box.
    {.Key = "BBSSoftware",
     .Kind = K::BbsChoice,
     .FileNote = {"The version of RemoteAccess you are using"},
     .Menu = M::System,
     .Label = "BBS Software",
     .Help = "The bulletin board system software you are using"},
    {.Key = "MailerSoftware",
     .Synonyms = {"mailer"},
     .Kind = K::MailerChoice,
     .FileNote = {"The mailer you are using"},
     .Menu = M::System,
     .Label = "Mailer Software",
     .Help = "The frontend mailer software you are using"},
    {.Key = "SystemAddress",
     .Kind = K::Address,
     .FileNote = {"The network address of the your system"},
     .Menu = M::System,
     .Label = "System Net Address",
     .Help = "Your systems mail network node number"},
    // Not in the menus: the detection counts the mailer's lines.
    {.Key = "MailerNodes",
     .Kind = K::Number,
     .FileNote = {"The number of nodes your mailer is used for",
                  "This is used ONLY for FD220 and IM multi-line", "systems."},
     .Short = &Settings::MailerNodes,
     .Low = LowestNumber,
     .High = HighestNumber,
     .ZeroWrittenAsOne = true},
    {.Key = "RA_To_Mailer_Import",
     .Synonyms = {"ra_to_fd_import", "ra_to_im_import"},
     .Kind = K::YesNo,
     .FileNote = {"Whether to import your last RA caller into", "your mailer's last inbound call"},
     .Menu = M::Toggles,
     .Label = "RA to Mailer Import",
     .Help = "Import RemoteAccess last caller into mailer history?",
     .Flag = &Settings::RA_To_Mailer_Import},
    {.Key = "Fax_To_Mailer_Import",
     .Kind = K::YesNo,
     .FileNote = {"Whether to import your last Fax call into", "your mailer's last inbound call"},
     .Menu = M::Toggles,
     .Label = "Fax to Mailer Import",
     .Help = "Import last inbound fax call into mailer history?",
     .Flag = &Settings::Fax_To_Mailer_Import},
    {.Key = "MultiLine",
     .Kind = K::YesNo,
     .FileNote = {"Whether your system is multi-line or not",
                  "( Needed if you run RA or IM Multi-Line )"},
     .Menu = M::Toggles,
     .Label = "Multi-line System",
     .Help = "Is your system a multi-node RemoteAccess system?",
     .Flag = &Settings::MultiLine},
    {.Key = "IncludeSysop",
     .Kind = K::YesNo,
     .FileNote = {"Whether to include the Sysop in the output"},
     .Menu = M::Toggles,
     .Label = "Include Sysop",
     .Help = "Include the Sysop in the 'Todays Callers' bulletin?",
     .Flag = &Settings::IncludeSysop},
    {.Key = "IncludeHidden",
     .Kind = K::YesNo,
     .FileNote = {"Include users marked as hidden in the output"},
     .Menu = M::Toggles,
     .Label = "Include Hidden",
     .Help = "Include hidden users in the 'Todays Callers' bulletin?",
     .Flag = &Settings::IncludeHidden},
    {.Key = "UseHandles",
     .Kind = K::YesNo,
     .FileNote = {"Use user-handles instead of their real names"},
     .Menu = M::Toggles,
     .Label = "Use Handles",
     .Help = "Use user's handles instead of their real names?",
     .Flag = &Settings::UseHandles},
    {.Key = "ASCII",
     .Kind = K::YesNo,
     .FileNote = {"Produce an ASCII output file"},
     .Menu = M::Toggles,
     .Label = "ASCII Bulletins",
     .Help = "Generate ASCII bulletins?",
     .Flag = &Settings::ASCII},
    {.Key = "ANSi",
     .Kind = K::YesNo,
     .FileNote = {"Produce an ANSi output file"},
     .Menu = M::Toggles,
     .Label = "ANSi Bulletins",
     .Help = "Generate ANSi bulletins?",
     .Flag = &Settings::ANSi},
    {.Key = "AVATAR",
     .Kind = K::YesNo,
     .FileNote = {"Produce an AVATAR output file"},
     .Menu = M::Toggles,
     .Label = "AVATAR Bulletins",
     .Help = "Generate AVATAR bulletins?",
     .Flag = &Settings::AVATAR},
    // Not in the help box.
    {.Key = "MaskLocal",
     .Kind = K::YesNo,
     .Menu = M::Toggles,
     .Label = "Mask Local Logins",
     .Help = "Mask all local logins?",
     .Flag = &Settings::MaskLocal},
    {.Key = "LocalBaud",
     .Kind = K::Number,
     .FileNote = {"The masked baud rate to use for local callers"},
     .Menu = M::System,
     .Label = "Local Baud Mask",
     .Help = "The baud rate to 'hide' local logons as",
     .Long = &Settings::LocalBaud,
     .Low = LowestNumber,
     .High = HighestNumber},
    {.Key = "EnterPrompt",
     .Kind = K::YesNo,
     .FileNote = {"Whether to include a PRESS ENTER prompt"},
     .Menu = M::Toggles,
     .Label = "Add Enter Prompt",
     .Help = "Add an [ENTER] prompt to the bottom of all bulletins?",
     .Flag = &Settings::EnterPrompt},

    // The colours every bulletin shares.
    {.Key = "Main.Title",
     .Synonyms = {"titlecolour"},
     .Kind = K::Colour,
     .Section = S::MainColours,
     .Menu = M::Colours,
     .Label = "Title",
     .Help = "Bulletin title colour; Used in all bulletins",
     .Colour = &ColourField<&Settings::Main, &MainColours::Title>},
    {.Key = "Main.TitleUnderline",
     .Synonyms = {"titleunderlinecolour"},
     .Kind = K::Colour,
     .Section = S::MainColours,
     .Menu = M::Colours,
     .Label = "Title Underline",
     .Help = "The colour of the line under the bulletin title; Used in all bulletins",
     .Colour = &ColourField<&Settings::Main, &MainColours::TitleUnderline>},
    {.Key = "Main.Header",
     .Synonyms = {"headingcolour"},
     .Kind = K::Colour,
     .Section = S::MainColours,
     .Menu = M::Colours,
     .Label = "Header",
     .Help = "Bulletin header line colour; Used in all bulletins",
     .Colour = &ColourField<&Settings::Main, &MainColours::Header>},
    {.Key = "Main.HeaderUnderline",
     .Synonyms = {"headingunderlinecolour"},
     .Kind = K::Colour,
     .Section = S::MainColours,
     .Menu = M::Colours,
     .Label = "Header Underline",
     .Help = "The colour of the line under the bulletin headers; Used in all bulletins",
     .Colour = &ColourField<&Settings::Main, &MainColours::HeaderUnderline>},

    // The colours of the callers bulletin; the help line is the key.
    {.Key = "Caller.Node",
     .Synonyms = {"nodecolour"},
     .Kind = K::Colour,
     .Section = S::CallerColours,
     .Menu = M::CallerColours,
     .Label = "Node Number",
     .Help = "Caller.Node  (Only used on multi-node systems)",
     .Colour = &ColourField<&Settings::Caller, &CallerColours::Node>},
    {.Key = "Caller.Name",
     .Synonyms = {"namecolour"},
     .Kind = K::Colour,
     .Section = S::CallerColours,
     .Menu = M::CallerColours,
     .Label = "User Name",
     .Help = "Caller.Name",
     .Colour = &ColourField<&Settings::Caller, &CallerColours::Name>},
    {.Key = "Caller.Location",
     .Synonyms = {"locationcolour"},
     .Kind = K::Colour,
     .Section = S::CallerColours,
     .Menu = M::CallerColours,
     .Label = "User Location",
     .Help = "Caller.Location",
     .Colour = &ColourField<&Settings::Caller, &CallerColours::Location>},
    {.Key = "Caller.TimesCalled",
     .Synonyms = {"calledcolour"},
     .Kind = K::Colour,
     .Section = S::CallerColours,
     .Menu = M::CallerColours,
     .Label = "Times Called",
     .Help = "Caller.TimesCalled",
     .Colour = &ColourField<&Settings::Caller, &CallerColours::TimesCalled>},
    {.Key = "Caller.BaudRate",
     .Synonyms = {"baudcolour"},
     .Kind = K::Colour,
     .Section = S::CallerColours,
     .Menu = M::CallerColours,
     .Label = "Baud Rate",
     .Help = "Caller.BaudRate",
     .Colour = &ColourField<&Settings::Caller, &CallerColours::BaudRate>},
    {.Key = "Caller.LogOn",
     .Synonyms = {"logoncolour"},
     .Kind = K::Colour,
     .Section = S::CallerColours,
     .Menu = M::CallerColours,
     .Label = "Log On Time",
     .Help = "Caller.LogOn",
     .Colour = &ColourField<&Settings::Caller, &CallerColours::LogOn>},
    {.Key = "Caller.LogOff",
     .Synonyms = {"logoffcolour"},
     .Kind = K::Colour,
     .Section = S::CallerColours,
     .Menu = M::CallerColours,
     .Label = "Log Off Time",
     .Help = "Caller.LogOff",
     .Colour = &ColourField<&Settings::Caller, &CallerColours::LogOff>},

    // The colours of the mail bulletins.
    {.Key = "Mail.TimeCalled",
     .Synonyms = {"mailtimecolour"},
     .Kind = K::Colour,
     .Section = S::MailColours,
     .Menu = M::MailColours,
     .Label = "Time of Call",
     .Help = "Mail.TimeCalled",
     .Colour = &ColourField<&Settings::Mail, &MailColours::TimeCalled>},
    {.Key = "Mail.SystemName",
     .Synonyms = {"mailsystemcolour"},
     .Kind = K::Colour,
     .Section = S::MailColours,
     .Menu = M::MailColours,
     .Label = "System Name",
     .Help = "Mail.SystemName",
     .Colour = &ColourField<&Settings::Mail, &MailColours::SystemName>},
    {.Key = "Mail.ReceivedBytes",
     .Synonyms = {"mailrcvdcolour"},
     .Kind = K::Colour,
     .Section = S::MailColours,
     .Menu = M::MailColours,
     .Label = "Bytes Received",
     .Help = "Mail.ReceivedBytes",
     .Colour = &ColourField<&Settings::Mail, &MailColours::ReceivedBytes>},
    {.Key = "Mail.SentBytes",
     .Synonyms = {"mailsentcolour"},
     .Kind = K::Colour,
     .Section = S::MailColours,
     .Menu = M::MailColours,
     .Label = "Bytes Sent",
     .Help = "Mail.SentBytes",
     .Colour = &ColourField<&Settings::Mail, &MailColours::SentBytes>},
    {.Key = "Mail.NodeAddress",
     .Synonyms = {"mailnodecolour"},
     .Kind = K::Colour,
     .Section = S::MailColours,
     .Menu = M::MailColours,
     .Label = "Node Address",
     .Help = "Mail.NodeAddress",
     .Colour = &ColourField<&Settings::Mail, &MailColours::NodeAddress>},

    // The colours of the fax bulletins (no older keys).
    {.Key = "Fax.SystemName",
     .Kind = K::Colour,
     .Section = S::FaxColours,
     .Menu = M::FaxColours,
     .Label = "System Name",
     .Help = "Fax.SystemName",
     .Colour = &ColourField<&Settings::Fax, &FaxColours::SystemName>},
    {.Key = "Fax.PageCount",
     .Kind = K::Colour,
     .Section = S::FaxColours,
     .Menu = M::FaxColours,
     .Label = "Page Count",
     .Help = "Fax.PageCount",
     .Colour = &ColourField<&Settings::Fax, &FaxColours::PageCount>},
    {.Key = "Fax.ReceivedBytes",
     .Kind = K::Colour,
     .Section = S::FaxColours,
     .Menu = M::FaxColours,
     .Label = "Bytes Received",
     .Help = "Fax.ReceivedBytes",
     .Colour = &ColourField<&Settings::Fax, &FaxColours::ReceivedBytes>},
    {.Key = "Fax.Start",
     .Kind = K::Colour,
     .Section = S::FaxColours,
     .Menu = M::FaxColours,
     .Label = "Start Time",
     .Help = "Fax.Start",
     .Colour = &ColourField<&Settings::Fax, &FaxColours::Start>},
    {.Key = "Fax.Finish",
     .Kind = K::Colour,
     .Section = S::FaxColours,
     .Menu = M::FaxColours,
     .Label = "Finish Time",
     .Help = "Fax.Finish",
     .Colour = &ColourField<&Settings::Fax, &FaxColours::Finish>},
    {.Key = "Fax.BaudRate",
     .Kind = K::Colour,
     .Section = S::FaxColours,
     .Menu = M::FaxColours,
     .Label = "Baud Rate",
     .Help = "Fax.BaudRate",
     .Colour = &ColourField<&Settings::Fax, &FaxColours::BaudRate>},

    // The bulletins' file names, after the file-name box.
    AsciiName("ASC_Vespera", BulletinKind::Callers),
    AnsiName("ANS_Vespera", BulletinKind::Callers),
    AvatarName("AVT_Vespera", BulletinKind::Callers),
    AsciiName("ASC_InBound", BulletinKind::Inbound),
    AnsiName("ANS_InBound", BulletinKind::Inbound),
    AvatarName("AVT_InBound", BulletinKind::Inbound),
    AsciiName("ASC_OutBound", BulletinKind::Outbound),
    AnsiName("ANS_OutBound", BulletinKind::Outbound),
    AvatarName("AVT_OutBound", BulletinKind::Outbound),
    AsciiName("ASC_FaxIn", BulletinKind::FaxIn),
    AnsiName("ANS_FaxIn", BulletinKind::FaxIn),
    AvatarName("AVT_FaxIn", BulletinKind::FaxIn),
    AsciiName("ASC_FaxOut", BulletinKind::FaxOut),
    AnsiName("ANS_FaxOut", BulletinKind::FaxOut),
    AvatarName("AVT_FaxOut", BulletinKind::FaxOut),
};

// There is none for the AVATAR names.
constexpr EveryBulletinKey Shortcuts[] = {
    {"ASC_Bulletin", Emulation::Ascii},
    {"ANS_Bulletin", Emulation::Ansi},
};

bool SameKey(std::string_view word, std::string_view key) {
  if (word.size() != key.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (LowerChar(word[i]) != LowerChar(key[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const SettingRow> SettingRows() {
  return Rows;
}

std::span<const EveryBulletinKey> EveryBulletinKeys() {
  return Shortcuts;
}

SettingKey FindSettingKey(std::string_view word) {
  SettingKey found;
  for (const SettingRow& row : Rows) {
    bool named = SameKey(word, row.Key);
    for (std::string_view synonym : row.Synonyms) {
      named = named || (!synonym.empty() && SameKey(word, synonym));
    }
    if (named) {
      found.Row = &row;
      return found;
    }
  }
  for (const EveryBulletinKey& shortcut : Shortcuts) {
    if (SameKey(word, shortcut.Key)) {
      found.Every = &shortcut;
      return found;
    }
  }
  return found;
}

const SettingRow* SettingRowOf(std::string_view key) {
  for (const SettingRow& row : Rows) {
    if (row.Key == key) return &row;
  }
  return nullptr;
}

const SettingRow& NameSettingRow(BulletinKind kind, Emulation e) {
  for (const SettingRow& row : Rows) {
    if (row.Kind == SettingKind::FileName && row.Bulletin == kind && row.Flavour == e) return row;
  }
  // Every bulletin has a row for each of its names: only a value cast from
  // outside the enumerations comes here.
  throw std::out_of_range("no bulletin name of that kind");
}

SettingKind KindOf(const SettingKey& key) {
  return key.Row != nullptr ? key.Row->Kind : SettingKind::FileName;
}

std::string_view KeyText(const SettingKey& key) {
  if (key.Row != nullptr) return key.Row->Key;
  if (key.Every != nullptr) return key.Every->Key;
  return {};
}

ColourNumber ColourValue(const Settings& settings, const SettingRow& row) {
  // The access only reads here.
  return row.Colour(const_cast<Settings&>(settings));
}

std::int32_t NumberValue(const Settings& settings, const SettingRow& row) {
  if (row.Short != nullptr) return settings.*(row.Short);
  if (row.Long != nullptr) return settings.*(row.Long);
  return 0;
}

void SetNumberValue(Settings& settings, const SettingRow& row, std::int32_t value) {
  if (row.Short != nullptr) {
    const auto low = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
    settings.*(row.Short) = static_cast<std::int16_t>(low);
  }
  if (row.Long != nullptr) settings.*(row.Long) = value;
}

int MenuRowCount(SettingMenu menu) {
  if (menu == SettingMenu::None) return 0;
  int count = 0;
  for (const SettingRow& row : Rows) count += row.Menu == menu ? 1 : 0;
  return count;
}

const SettingRow* MenuRow(SettingMenu menu, int item) {
  if (menu == SettingMenu::None) return nullptr;
  int number = 0;
  for (const SettingRow& row : Rows) {
    if (row.Menu == menu && ++number == item) return &row;
  }
  return nullptr;
}

int MenuItemOf(const SettingRow& row) {
  if (row.Menu == SettingMenu::None) return 0;
  int number = 0;
  for (const SettingRow& other : Rows) {
    if (other.Menu == row.Menu) ++number;
    if (&other == &row) return number;
  }
  return 0;
}
