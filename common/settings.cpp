#include "common/settings.h"

#include <cstddef>

namespace {

constexpr std::array<std::string_view, BulletinKindCount> BaseNames = {
    "VESPERA", "INBOUND", "OUTBOUND", "FAXIN", "FAXOUT"};
constexpr std::array<std::string_view, EmulationCount> Extensions = {".ASC", ".ANS", ".AVT"};

std::size_t IndexOf(Emulation e) {
  return static_cast<std::size_t>(e);
}
std::size_t IndexOf(BulletinKind kind) {
  return static_cast<std::size_t>(kind);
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
