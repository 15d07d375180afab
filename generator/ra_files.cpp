#include "generator/ra_files.h"

#include <algorithm>

#include "common/host/file_access.h"
#include "common/letter_case.h"
#include "common/record_fields.h"
#include "common/text.h"

namespace {
// MODEM.RA: the line speed.
constexpr std::size_t LineSpeedAt = 6;

constexpr std::uint8_t HiddenFlag = 0x01;

// The two texts equal with the letters A to Z folded, as their LowerCase
// forms (each cut to TextMax) compare.
bool SameNameFolded(std::string_view a, std::string_view b) {
  return SameLettersFolded(a.substr(0, TextMax), b.substr(0, TextMax));
}

// A directory of CONFIG.RA as the run uses it. The field is read at its
// width; the path built from it is not cut again, so a 60-character
// directory keeps its added backslash.
std::string RunPathOf(const std::string& dir) {
  return UpperCase(AddTrailingBackslash(dir));
}
}  // namespace

RaConfigStatus ReadRaConfig(const std::string& raDir, RunContext& run) {
  run.SysopName.clear();
  run.SystemName.clear();
  run.SystemPath.clear();
  run.TextFilesPath.clear();

  const std::string path = raDir + "CONFIG.RA";
  if (!FileExists(path)) return RaConfigMissing;
  FileHandle file = OpenFile(path, ReadDenyNone);
  if (!file.IsOpen()) return RaConfigNotOpenable;
  RaConfigBytes bytes{};
  ReadRecord(file, bytes);
  file.Close();

  const RaConfigFields fields = DecodeRaConfig(bytes);
  run.SysopName = TrimChar(fields.SysopName, ' ').substr(0, RaConfigSysopNameMax);
  run.SystemName = TrimChar(fields.SystemName, ' ').substr(0, RaConfigSystemNameMax);
  run.SystemPath = RunPathOf(fields.SystemDir);
  run.TextFilesPath = RunPathOf(fields.TextFilesDir);
  return RaConfigRead;
}

std::int32_t ModemLineSpeed(const ModemBytes& bytes) { return GetInt32(bytes, LineSpeedAt); }

ModemBytes EncodeModemLineSpeed(std::int32_t lineSpeed, const ModemBytes& base) {
  ModemBytes bytes = base;
  PutInt32(bytes, LineSpeedAt, lineSpeed);
  return bytes;
}

void ReadLocalSpeed(const Settings& settings, RunContext& run) {
  run.LocalSpeed = DefaultLocalSpeed;
  const std::string path = run.SystemPath + "MODEM.RA";
  if (FileExists(path)) {
    FileHandle file = OpenFile(path, ReadDenyNone);
    if (file.IsOpen()) {
      ModemBytes bytes{};
      ReadRecord(file, bytes);
      file.Close();
      run.LocalSpeed = ModemLineSpeed(bytes);
    }
  }
  if (settings.LocalBaud >= 0) run.LocalSpeed = settings.LocalBaud;
}

std::string LastCallBbsPath(const RunContext& run) { return run.SystemPath + "LASTCALL.BBS"; }

BbsCallReader OpenBbsCalls(const std::string& path) {
  BbsCallReader reader;
  reader.File = OpenFile(path, ReadDenyNone);
  return reader;
}

namespace {
// Reads the next block of whole records into the reader; false when no
// whole record is left.
bool ReadBbsCallBlock(BbsCallReader& reader) {
  const std::int64_t left = RecordCount(reader.File, BbsCallRecordSize) - reader.NextRecord;
  reader.Block.clear();
  reader.BlockAt = 0;
  if (left <= 0) return false;
  const std::int64_t count = std::min<std::int64_t>(left, BbsCallBlockRecords);
  reader.Block.resize(static_cast<std::size_t>(count) * BbsCallRecordSize);
  SeekRecord(reader.File, reader.NextRecord, BbsCallRecordSize);
  ReadRecord(reader.File, reader.Block);
  reader.NextRecord += count;
  return true;
}
}  // namespace

bool NextBbsCall(BbsCallReader& reader, BbsCallRecord& call) {
  if (!reader.File.IsOpen()) return false;
  for (;;) {
    if (reader.BlockAt >= reader.Block.size() && !ReadBbsCallBlock(reader)) return false;
    // Decoded where it was read, into the caller's record.
    const std::span<const std::uint8_t> bytes =
        std::span<const std::uint8_t>(reader.Block).subspan(reader.BlockAt, BbsCallRecordSize);
    reader.BlockAt += BbsCallRecordSize;
    if (DecodeNamedBbsCall(bytes, call)) return true;
  }
}

bool CallerQualifies(const BbsCallRecord& call, const Settings& settings,
                     const RunContext& run) {
  if (call.Name.empty()) return false;
  bool listed = true;
  if ((call.Flags & HiddenFlag) != 0 && !settings.IncludeHidden) listed = false;
  if (SameNameFolded(call.Name, run.SysopName)) listed = settings.IncludeSysop;
  return listed;
}
