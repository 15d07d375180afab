#include "utility/detection.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

#include "common/config_ra.h"
#include "common/host/directory_search.h"
#include "common/host/environment.h"
#include "common/host/file_access.h"
#include "common/host/file_handle.h"
#include "common/mailer_setup.h"
#include "common/text.h"

namespace {

// The address stored in the first record of CONFIG.RA; nullopt when the
// file is missing, cannot be opened or holds no whole record. Opened
// read-only: the file belongs to the running BBS.
std::optional<NetAddress> ConfigRaAddress(const std::string& path) {
  if (!FileExists(path)) return std::nullopt;
  FileHandle file = OpenFile(path, ReadDenyNone);
  if (!file.IsOpen()) return std::nullopt;
  if (FileSize(file) < static_cast<std::int64_t>(RaConfigRecordSize)) return std::nullopt;
  RaConfigBytes record{};
  ReadRecord(file, record);
  file.Close();
  return DecodeRaConfig(record).Address;
}

void SwitchOff(BulletinNames& names) {
  for (std::string& name : names.Name) name = "No";
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The MailerSoftware value of a settled FrontDoor or InterMail name; 1
// (None) for a name that tells no version of the mailer found.
std::uint8_t MailerValueOf(std::string_view name, bool isFD, bool isIM) {
  if (isFD) {
    if (name == "FD202") return MailerFd202;
    if (name == "FD21x") return MailerFd21x;
    if (name == "FD220") return MailerFd220;
  }
  if (isIM && name == "IM") return MailerIm;
  return MailerNone;
}

}  // namespace

void MailerNameFromSetup(std::string& name, const std::string& setupPath, bool isFD, bool isIM) {
  if (isFD && !isIM) {
    const std::string_view version = FrontDoorVersionOfSetupSize(FileSizeOf(setupPath));
    if (!version.empty()) name = version;
  } else if (isIM && !isFD) {
    name = "IM";
  }
}

std::int32_t NodeOfHistoryName(const std::string& name, bool isFD, bool isIM) {
  const std::string upper = UpperCase(name);
  const std::size_t dot = upper.rfind('.');
  if (isFD) {
    std::string_view part = std::string_view(upper).substr(0, dot);
    if (StartsWith(part, "INB")) part.remove_prefix(3);
    if (StartsWith(part, "OUTB")) part.remove_prefix(4);
    if (part.empty() || !IsDigit(part.front())) return 0;
    return TextToLong(part);
  }
  if (isIM) {
    if (dot == std::string::npos) return 0;
    const std::string_view extension = std::string_view(upper).substr(dot + 1);
    if (extension.empty() || !(IsDigit(extension.front()) || extension.front() == 'H')) return 0;
    if (extension == "HIS") return 1;
    return TextToLong(extension);
  }
  return 0;
}

bool CountMailerNodes(Settings& settings, bool isFD, bool isIM, const std::string& directory) {
  if (!isFD && !isIM) return false;
  const std::vector<std::string> names = FindMatchingNames(directory, isFD ? "*.HIS" : "INBOUND.*");
  for (const std::string& name : names) {
    const std::int32_t node = std::min<std::int32_t>(NodeOfHistoryName(name, isFD, isIM),
                                                     std::numeric_limits<std::int16_t>::max());
    if (node > settings.MailerNodes) settings.MailerNodes = static_cast<std::int16_t>(node);
  }
  return !names.empty();
}

void DetectSoftware(Settings& settings) {
  SetMailerSoftware(settings, MailerNone);
  bool isFD = !GetEnv("FD").empty();
  bool isIM = !GetEnv("IM").empty();
  const std::string bbsFax = GetEnv("BGFAX");

  const std::string raDir = AddTrailingBackslash(GetEnv("RA"));
  SetBbsSoftware(settings, FileExists(raDir + "FILES.RDX") ? BbsRa250 : BbsRa20x);

  if (isFD && isIM) isIM = false;  // FrontDoor wins
  if (isFD || isIM) settings.RA_To_Mailer_Import = true;

  const std::string mailerDir = UpperCase(AddTrailingBackslash(GetEnv(isFD ? "FD" : "IM")));
  const std::string setupPath = mailerDir + std::string(MailerSetupFileName(isFD));
  std::string name = settings.MailerSoftwareName;
  MailerNameFromSetup(name, setupPath, isFD, isIM);

  // The history files are looked for where the utility was started and,
  // when none are there, where the mailer's setup file says they are.
  settings.MailerNodes = 0;
  if (!CountMailerNodes(settings, isFD, isIM, "")) {
    const std::optional<std::string> logDir = ReadMailerLogDir(setupPath, name);
    if (logDir && !logDir->empty()) {
      CountMailerNodes(settings, isFD, isIM, AddTrailingBackslash(*logDir));
    }
  }
  if (settings.MailerNodes > 1 && isFD) name = "FD220";  // several lines: FrontDoor 2.20
  SetMailerSoftware(settings, MailerValueOf(name, isFD, isIM));

  // Any non-zero word is an address; all four zero means none is set.
  if (const std::optional<NetAddress> address = ConfigRaAddress(raDir + "CONFIG.RA")) {
    if (!(*address == NetAddress{})) settings.SystemAddress = *address;
  }

  if (bbsFax.empty()) {
    SwitchOff(NamesOf(settings, BulletinKind::FaxIn));
    SwitchOff(NamesOf(settings, BulletinKind::FaxOut));
  }
  if (!isFD && !isIM) {
    SwitchOff(NamesOf(settings, BulletinKind::Inbound));
    SwitchOff(NamesOf(settings, BulletinKind::Outbound));
  } else {
    settings.Fax_To_Mailer_Import = !bbsFax.empty();
  }
}
