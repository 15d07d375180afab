#pragma once
// The settings record: everything the control file VESPERA.CTL can say.
// Each program owns exactly one for its whole run and hands it on by
// reference. Fields carry the names of their control-file keys as the
// control-file writer spells them; a colour key "Group.Item" is the field
// Item of the colour group Group (Caller.LogOn is settings.Caller.LogOn).
// What each key is, how it is read and written and where vescfg edits it
// is the settings schema's (common/settings_schema.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/display_codes.h"
#include "common/net_address.h"

// The five bulletins, in the order of the Names table.
enum class BulletinKind : std::uint8_t {
  Callers = 0,
  Inbound = 1,
  Outbound = 2,
  FaxIn = 3,
  FaxOut = 4
};
constexpr std::size_t BulletinKindCount = 5;
constexpr std::array<BulletinKind, BulletinKindCount> AllBulletinKinds = {
    BulletinKind::Callers, BulletinKind::Inbound, BulletinKind::Outbound, BulletinKind::FaxIn,
    BulletinKind::FaxOut};

// Longest bulletin file name kept (eight characters, a dot and three).
constexpr std::size_t BulletinNameMax = 12;

// The three file names of one bulletin, in Emulation order (ASCII, ANSI,
// AVATAR). An empty name means that file is not produced.
struct BulletinNames {
  std::array<std::string, EmulationCount> Name;
};

// One name of a bulletin by emulation.
const std::string& NameOf(const BulletinNames& names, Emulation e);
std::string& NameOf(BulletinNames& names, Emulation e);

// A PC text colour, 0 to 15 (the ColourNames below).
using ColourNumber = std::uint8_t;
constexpr std::size_t ColourCount = 16;
// The sixteen colours by number, as the control file spells them.
constexpr std::array<std::string_view, ColourCount> ColourNames = {
    "Black",    "Blue",         "Green",    "Cyan",      "Red",        "Magenta",
    "Brown",    "LightGray",    "DarkGray", "LightBlue", "LightGreen", "LightCyan",
    "LightRed", "LightMagenta", "Yellow",   "White"};

// RemoteAccess versions (field BBSSoftware) and their display texts.
constexpr std::uint8_t BbsRa20x = 1;  // RemoteAccess 2.00, 2.01, 2.02
constexpr std::uint8_t BbsRa250 = 2;  // RemoteAccess 2.50
// BbsSoftwareNames[value - 1] is the text of value.
constexpr std::array<std::string_view, 2> BbsSoftwareNames = {"RA20x", "RA250"};

// Front-end mailers (field MailerSoftware) and their display texts.
constexpr std::uint8_t MailerNone = 1;
constexpr std::uint8_t MailerFd202 = 2;  // FrontDoor 2.02
constexpr std::uint8_t MailerFd21x = 3;  // FrontDoor 2.11, 2.12
constexpr std::uint8_t MailerFd220 = 4;  // FrontDoor 2.20 (multi-line)
constexpr std::uint8_t MailerIm = 5;     // InterMail 2.2x
// MailerSoftwareNames[value - 1] is the text of value.
constexpr std::array<std::string_view, 5> MailerSoftwareNames = {"None", "FD202", "FD21x", "FD220",
                                                                 "IM"};

// Longest display text of a software choice.
constexpr std::size_t SoftwareNameMax = 7;

// Colours of the lines every bulletin has.
struct MainColours {
  ColourNumber Title = 14;
  ColourNumber TitleUnderline = 15;
  ColourNumber Header = 15;
  ColourNumber HeaderUnderline = 12;
};

// Colours of the todays callers bulletin.
struct CallerColours {
  ColourNumber Node = 9;
  ColourNumber Name = 15;
  ColourNumber Location = 14;
  ColourNumber TimesCalled = 10;
  ColourNumber BaudRate = 9;
  ColourNumber LogOn = 15;
  ColourNumber LogOff = 15;
};

// Colours of the inbound and outbound mail bulletins.
struct MailColours {
  ColourNumber TimeCalled = 9;
  ColourNumber SystemName = 15;
  ColourNumber ReceivedBytes = 10;
  ColourNumber SentBytes = 10;
  ColourNumber NodeAddress = 13;
};

// Colours of the fax bulletins.
struct FaxColours {
  ColourNumber SystemName = 15;
  ColourNumber PageCount = 14;
  ColourNumber ReceivedBytes = 10;
  ColourNumber Start = 9;
  ColourNumber Finish = 9;
  ColourNumber BaudRate = 13;
};

// The member initialisers are the defaults; SetDefaults restores them all.
struct Settings {
  std::uint8_t BBSSoftware = BbsRa20x;       // 1 or 2
  std::uint8_t MailerSoftware = MailerNone;  // 1 to 5
  std::string BBSSoftwareName = "RA20x";     // always the text of BBSSoftware
  std::string MailerSoftwareName = "None";   // always the text of MailerSoftware
  bool MailerIsFrontDoor = false;            // MailerSoftware 2, 3 or 4
  bool MailerIsInterMail = false;            // MailerSoftware 5
  NetAddress SystemAddress{};                // this system's own address
  std::int16_t MailerNodes = 1;              // mailer lines; 0 counts as 1
  std::int32_t LocalBaud = 28800;            // speed shown for local callers

  bool RA_To_Mailer_Import = false;
  bool Fax_To_Mailer_Import = false;
  bool MultiLine = false;
  bool IncludeSysop = false;
  bool IncludeHidden = true;
  bool UseHandles = false;
  bool ASCII = true;
  bool ANSi = true;
  bool AVATAR = true;
  bool MaskLocal = true;
  bool EnterPrompt = true;

  MainColours Main;
  CallerColours Caller;
  MailColours Mail;
  FaxColours Fax;

  // One BulletinNames per BulletinKind, in BulletinKind order.
  std::array<BulletinNames, BulletinKindCount> Names;
};

// The names of one bulletin.
const BulletinNames& NamesOf(const Settings& settings, BulletinKind kind);
BulletinNames& NamesOf(Settings& settings, BulletinKind kind);

// Sets every field to its default: all five bulletins in all three
// emulations under their default names, no mailer, RemoteAccess 2.0x.
void SetDefaults(Settings& settings);

// Sets the three names to base + ".ASC", ".ANS" and ".AVT", each cut to
// twelve characters.
void MakeBulletinNames(BulletinNames& names, std::string_view base);

// The default base name of a bulletin: "VESPERA", "INBOUND", "OUTBOUND",
// "FAXIN", "FAXOUT".
std::string_view BulletinBaseName(BulletinKind kind);

// Display text of a software value; the empty text for a value outside its
// table.
std::string_view BbsSoftwareText(std::uint8_t value);
std::string_view MailerSoftwareText(std::uint8_t value);

// Change a software choice together with what depends on it: the display
// text, and for the mailer MailerIsFrontDoor and MailerIsInterMail. A value
// outside its table selects the first entry (RA20x, None).
void SetBbsSoftware(Settings& settings, std::uint8_t value);
void SetMailerSoftware(Settings& settings, std::uint8_t value);
