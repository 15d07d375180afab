/*
 * Fills the settings record and looks things up in it through tables indexed by enumeration value.
 * SetDefaults resets the record, then runs the software setters and MakeBulletinNames for the
 * parts that depend on other values. Software numbers count from 1 and an unknown one falls back
 * to the first entry, whereas a bulletin kind or emulation outside its table makes the at()
 * lookups throw std::out_of_range. Both colour accessors go through one switch, ColourField.
 */
#include "common/settings.h"

#include <cstddef>

namespace {

// Indexed by BulletinKind, so the order must follow that enumeration; the first entry, VESPERA,
// belongs to Callers.
constexpr std::array<std::string_view, BulletinKindCount> BaseNames = {
    "VESPERA", "INBOUND", "OUTBOUND", "FAXIN", "FAXOUT"};
constexpr std::array<std::string_view, BulletinKindCount> KeyStems = {
    "Vespera", "InBound", "OutBound", "FaxIn", "FaxOut"};
constexpr std::array<std::string_view, EmulationCount> Extensions = {".ASC", ".ANS", ".AVT"};
constexpr std::array<std::string_view, EmulationCount> KeyPrefixes = {"ASC_", "ANS_", "AVT_"};

std::size_t IndexOf(Emulation e) {
  return static_cast<std::size_t>(e);
}
std::size_t IndexOf(BulletinKind kind) {
  return static_cast<std::size_t>(kind);
}

// The colour field of one setting, for a changeable or a constant record.
template <typename Record>
auto& ColourField(Record& settings, ColourSetting which) {
  // The auto& result is const for a const record, so one switch serves both ColourOf overloads;
  // this needs all the fields to share one type. As there is no default label, compilers that
  // check switches can warn about an enumerator left out.
  switch (which) {
    case ColourSetting::MainTitle:
      return settings.Main.Title;
    case ColourSetting::MainTitleUnderline:
      return settings.Main.TitleUnderline;
    case ColourSetting::MainHeader:
      return settings.Main.Header;
    case ColourSetting::MainHeaderUnderline:
      return settings.Main.HeaderUnderline;
    case ColourSetting::CallerNode:
      return settings.Caller.Node;
    case ColourSetting::CallerName:
      return settings.Caller.Name;
    case ColourSetting::CallerLocation:
      return settings.Caller.Location;
    case ColourSetting::CallerTimesCalled:
      return settings.Caller.TimesCalled;
    case ColourSetting::CallerBaudRate:
      return settings.Caller.BaudRate;
    case ColourSetting::CallerLogOn:
      return settings.Caller.LogOn;
    case ColourSetting::CallerLogOff:
      return settings.Caller.LogOff;
    case ColourSetting::MailTimeCalled:
      return settings.Mail.TimeCalled;
    case ColourSetting::MailSystemName:
      return settings.Mail.SystemName;
    case ColourSetting::MailReceivedBytes:
      return settings.Mail.ReceivedBytes;
    case ColourSetting::MailSentBytes:
      return settings.Mail.SentBytes;
    case ColourSetting::MailNodeAddress:
      return settings.Mail.NodeAddress;
    case ColourSetting::FaxSystemName:
      return settings.Fax.SystemName;
    case ColourSetting::FaxPageCount:
      return settings.Fax.PageCount;
    case ColourSetting::FaxReceivedBytes:
      return settings.Fax.ReceivedBytes;
    case ColourSetting::FaxStart:
      return settings.Fax.Start;
    case ColourSetting::FaxFinish:
      return settings.Fax.Finish;
    case ColourSetting::FaxBaudRate:
      return settings.Fax.BaudRate;
  }
  // Only reached through a value cast from outside the enumeration.
  return settings.Main.Title;
}

}  // namespace

const std::string& NameOf(const BulletinNames& names, Emulation e) {
  return names.Name.at(IndexOf(e));
}

std::string& NameOf(BulletinNames& names, Emulation e) {
  return names.Name.at(IndexOf(e));
}

const BulletinNames& NamesOf(const Settings& settings, BulletinKind kind) {
  return settings.Names.at(IndexOf(kind));
}

BulletinNames& NamesOf(Settings& settings, BulletinKind kind) {
  return settings.Names.at(IndexOf(kind));
}

void SetDefaults(Settings& settings) {
  // Has to come first because it overwrites the whole record. The initialisers leave the bulletin
  // names empty, so the loop below fills them.
  settings = Settings{};
  SetBbsSoftware(settings, BbsRa20x);
  SetMailerSoftware(settings, MailerNone);
  for (BulletinKind kind : AllBulletinKinds) {
    MakeBulletinNames(NamesOf(settings, kind), BulletinBaseName(kind));
  }
}

void MakeBulletinNames(BulletinNames& names, std::string_view base) {
  for (Emulation e : AllEmulations) {
    std::string name(base);
    name += Extensions[IndexOf(e)];
    // ABCDEFGHIJ with .ANS is 14 characters and becomes ABCDEFGHIJ.A, so a base of ten or more
    // characters gives the same name for all three emulations.
    if (name.size() > BulletinNameMax) name.resize(BulletinNameMax);
    NameOf(names, e) = name;
  }
}

std::string_view BulletinBaseName(BulletinKind kind) {
  return BaseNames.at(IndexOf(kind));
}

std::string BulletinNameKey(BulletinKind kind, Emulation e) {
  std::string key(KeyPrefixes.at(IndexOf(e)));
  key += KeyStems.at(IndexOf(kind));
  return key;
}

std::string_view BbsSoftwareText(std::uint8_t value) {
  // Zero is turned away before the subtraction below, which would otherwise give an index far
  // outside the table.
  if (value < 1 || value > BbsSoftwareNames.size()) return {};
  return BbsSoftwareNames[value - 1];
}

std::string_view MailerSoftwareText(std::uint8_t value) {
  if (value < 1 || value > MailerSoftwareNames.size()) return {};
  return MailerSoftwareNames[value - 1];
}

void SetBbsSoftware(Settings& settings, std::uint8_t value) {
  // An empty text marks a value outside the table, which holds as long as no table entry is empty.
  // The value is replaced before it is stored, so number and text agree.
  if (BbsSoftwareText(value).empty()) value = BbsRa20x;
  settings.BBSSoftware = value;
  settings.BBSSoftwareName = std::string(BbsSoftwareText(value));
}

void SetMailerSoftware(Settings& settings, std::uint8_t value) {
  if (MailerSoftwareText(value).empty()) value = MailerNone;
  settings.MailerSoftware = value;
  settings.MailerSoftwareName = std::string(MailerSoftwareText(value));
  // Relies on the FrontDoor numbers 2 to 4 being consecutive. Both flags are written on each call,
  // so going from 3 to 5 clears this one and sets the next.
  settings.MailerIsFrontDoor = value >= MailerFd202 && value <= MailerFd220;
  settings.MailerIsInterMail = value == MailerIm;
}

ColourNumber& ColourOf(Settings& settings, ColourSetting which) {
  return ColourField(settings, which);
}

ColourNumber ColourOf(const Settings& settings, ColourSetting which) {
  return ColourField(settings, which);
}
