// CONFIG.RA and MODEM.RA as arbitrary bytes. A file shorter than its record
// is a read past the end (error 100); any longer one is read, and gives
// names within their widths without blanks around them and directories in
// the form the run builds paths on.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/run_error.h"
#include "common/settings.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"
#include "generator/ra_files.h"
#include "generator/run_context.h"

namespace {

bool Trimmed(const std::string& text) {
  return text.empty() || (text.front() != ' ' && text.back() != ' ');
}

bool NoLowerCase(const std::string& text) {
  for (char ch : text) {
    if (ch >= 'a' && ch <= 'z') return false;
  }
  return true;
}

// Empty, or ending in a backslash, a separator or a drive colon.
bool DirectoryForm(const std::string& dir) {
  if (dir.empty()) return true;
  const char last = dir.back();
  return last == '\\' || last == '/' || last == ':';
}

void CheckConfig(const std::string& bytes) {
  WriteScratchFile("CONFIG.RA", bytes);
  RunContext run;
  run.SysopName = "left over";
  RaConfigStatus status = RaConfigMissing;
  const bool read = RunsOrRaises([&] { status = ReadRaConfig(ScratchDosDir(), run); },
                                 {DosError::ReadPastEnd});
  FuzzCheck(read == (bytes.size() >= RaConfigRecordSize), "only a short CONFIG.RA fails");
  if (!read) return;
  FuzzCheck(status == RaConfigRead, "an existing CONFIG.RA is read");
  FuzzCheck(run.SysopName.size() <= 35 && run.SystemName.size() <= 30, "names within widths");
  FuzzCheck(Trimmed(run.SysopName) && Trimmed(run.SystemName), "names trimmed");
  FuzzCheck(NoLowerCase(run.SystemPath) && NoLowerCase(run.TextFilesPath),
            "directories upper case");
  FuzzCheck(DirectoryForm(run.SystemPath) && DirectoryForm(run.TextFilesPath),
            "directories end in a separator");

  // The record decodes to fields within their widths, and storing them
  // back changes nothing that decoding sees.
  RaConfigBytes record{};
  std::memcpy(record.data(), bytes.data(), record.size());
  const RaConfigFields fields = DecodeRaConfig(record);
  FuzzCheck(fields.TextFilesDir.size() <= 60 && fields.SystemDir.size() <= 60 &&
                fields.SystemName.size() <= 30 && fields.SysopName.size() <= 35,
            "decoded texts within their widths");
  const RaConfigFields again = DecodeRaConfig(EncodeRaConfig(fields, record));
  FuzzCheck(again.TextFilesDir == fields.TextFilesDir && again.SystemDir == fields.SystemDir &&
                again.SystemName == fields.SystemName && again.SysopName == fields.SysopName &&
                again.Address == fields.Address,
            "CONFIG.RA fields encode back to themselves");
}

void CheckModem(const std::string& bytes) {
  WriteScratchFile("MODEM.RA", bytes);
  Settings settings;
  SetDefaults(settings);
  settings.LocalBaud = -1;
  RunContext run;
  run.SystemPath = ScratchDosDir();
  const bool read = RunsOrRaises([&] { ReadLocalSpeed(settings, run); }, {DosError::ReadPastEnd});
  FuzzCheck(read == (bytes.size() >= ModemRecordSize), "only a short MODEM.RA fails");
  if (!read) return;
  ModemBytes record{};
  std::memcpy(record.data(), bytes.data(), record.size());
  FuzzCheck(run.LocalSpeed == ModemLineSpeed(record), "the local speed is the stored one");
  FuzzCheck(EncodeModemLineSpeed(run.LocalSpeed, record) == record,
            "the line speed encodes back to its bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = InputBytes(data, size);
  // Short inputs are short files; longer ones are padded to a whole record
  // at times, so that the fuzzer reaches the decoding with few bytes.
  CheckConfig(bytes);
  CheckConfig(bytes + std::string(RaConfigRecordSize > size ? RaConfigRecordSize - size : 0, ' '));
  CheckModem(bytes);
  CheckModem(bytes + std::string(ModemRecordSize > size ? ModemRecordSize - size : 0, '\0'));
  return 0;
}
