#include "generator/last_call_import.h"

#include <limits>

#include "common/host/clock.h"
#include "common/host/file_access.h"
#include "common/text.h"
#include "generator/fatal_error.h"
#include "generator/mailer_files.h"
#include "generator/ra_files.h"

namespace {
constexpr std::uint8_t ConsoleGrey = 7;

// The clock value at characters first and first+1 of an "HH:MM" text into
// target, when they read as a number no larger than max.
void ReadClockNumber(std::string_view text, std::size_t first, std::uint16_t max,
                     std::uint16_t& target) {
  if (text.size() <= first) return;
  std::uint16_t value = 0;
  if (ParseWord(text.substr(first, 2), value) && value <= max) target = value;
}

void ReadClockTime(std::string_view text, DateTime& value) {
  ReadClockNumber(text, 0, 23, value.Hour);
  ReadClockNumber(text, 3, 59, value.Min);
}

int MinuteOfDay(const DateTime& value) { return value.Hour * 60 + value.Min; }

// value dated on the calendar day before `day`; its time is kept.
void DateOnDayBefore(DateTime& value, const DateTime& day) {
  const DateTime before = JulianDayToDate(DateToJulianDay(day) - 1);
  value.Year = before.Year;
  value.Month = before.Month;
  value.Day = before.Day;
}

void DateOnDay(DateTime& value, const DateTime& day) {
  value.Year = day.Year;
  value.Month = day.Month;
  value.Day = day.Day;
}

std::string CutTo(std::string text, std::size_t max) {
  if (text.size() > max) text.resize(max);
  return text;
}

std::uint8_t NodeNumber(std::int16_t importNode) {
  return static_cast<std::uint8_t>(static_cast<std::uint16_t>(importNode) & 0xFFu);
}

// Writes the record after the last whole record of the open history file.
void AppendToHistory(FileHandle& file, const HistoryBytes& record) {
  SeekRecord(file, RecordCount(file, HistoryRecordSize), HistoryRecordSize);
  WriteRecord(file, record);
  file.Close();
}

std::string_view ImportLine(ImportKind kind) {
  return kind == ImportCaller ? "Adding last RA Caller to Caller Log"
                              : "Adding last FAX Call to Caller Log";
}

bool ImportWanted(ImportKind kind, const Settings& settings) {
  switch (kind) {
    case ImportCaller:
      return settings.RA_To_Mailer_Import;
    case ImportFax:
      return settings.Fax_To_Mailer_Import;
  }
  return false;
}
}  // namespace

ScanOutcome ScanLastCaller(const Settings& settings, RunContext& run) {
  run.LastCallerCount = 0;
  const std::string path = LastCallBbsPath(run);
  if (!FileDatedToday(path)) return ScanOutcome::NotToday;
  run.LastCaller.Name.clear();
  BbsCallReader reader = OpenBbsCalls(path);
  if (!reader.File.IsOpen()) return ScanOutcome::LastCallsFail;
  BbsCallRecord call;
  while (NextBbsCall(reader, call)) {
    if (!CallerQualifies(call, settings, run)) continue;
    if (run.LastCallerCount < std::numeric_limits<std::int16_t>::max()) ++run.LastCallerCount;
    run.LastCaller = call;
  }
  reader.File.Close();
  return ScanOutcome::Scanned;
}

ImportTimes ImportCallTimes(std::string_view startText, std::string_view endText,
                            const DateTime& now) {
  ImportTimes times;
  times.Start = now;
  times.Start.Sec = 0;
  times.End = times.Start;
  ReadClockTime(startText, times.Start);
  ReadClockTime(endText, times.End);
  if (MinuteOfDay(times.End) > MinuteOfDay(now)) DateOnDayBefore(times.End, now);
  if (MinuteOfDay(times.Start) > MinuteOfDay(times.End)) {
    DateOnDayBefore(times.Start, times.End);
  } else {
    DateOnDay(times.Start, times.End);
  }
  return times;
}

std::string ImportCallerName(const BbsCallRecord& caller, const Settings& settings,
                             std::int32_t localSpeed) {
  std::string name = CutTo(caller.Name, CallerNameMax);
  if (caller.Baud != 0) {
    name += " [" + LongToText(caller.Baud) + "]";
  } else if (settings.MaskLocal && localSpeed != 0) {
    name += " [" + LongToText(localSpeed) + "]";
  } else {
    name += " [LOCAL]";
  }
  name = CutTo(std::move(name), CallerNameMax);
  if (caller.TimesCalled == 1) name = CutTo(name + " [NEW]", CallerNameMax);
  return name;
}

ImportCall BuildImportCall(ImportKind kind, const Settings& settings, const RunContext& run,
                           const DateTime& now, const CallerBlock& stored) {
  ImportCall call;
  call.Block = stored;
  ImportTimes times;
  if (kind == ImportFax) {
    const FaxEntry& fax = run.LastFax;
    times = ImportCallTimes(fax.FaxStart, fax.FaxFinish, now);
    call.Block.Name = CutTo(fax.FaxRemoteId + " [FAX]", CallerNameMax);
    call.Block.Location = CutTo(fax.FaxSummary, CallerLocationMax);
    call.Block.Address = fax.FaxAddress;
    call.Length = fax.FaxSeconds;
  } else {
    const BbsCallRecord& caller = run.LastCaller;
    times = ImportCallTimes(caller.LogOn, caller.LogOff, now);
    call.Block.Name = ImportCallerName(caller, settings, run.LocalSpeed);
    call.Block.Location = CutTo(caller.Location, CallerLocationMax);
    call.Block.Address = settings.SystemAddress;
  }
  call.Block.Start = DateTimeToUnix(times.Start);
  if (kind != ImportFax) {
    // Worked out wide: the two stamps are 32-bit and may wrap.
    call.Length = static_cast<std::int32_t>(std::int64_t{DateTimeToUnix(times.End)} -
                                            std::int64_t{call.Block.Start});
  }
  return call;
}

HistoryRecord ImportHistoryRecord(const CallerBlock& block, std::int32_t length,
                                  HistoryLayout layout) {
  HistoryRecord record;
  record.Start = UnixToDateTime(block.Start);
  record.Address = block.Address;
  record.SystemName = CutTo(block.Name, HistorySystemNameMax);
  record.Location = CutTo(block.Location, HistoryLocationMax(layout));
  if (layout != HistoryLayout::InterMail) {
    record.Seconds = static_cast<std::uint16_t>(static_cast<std::uint32_t>(length) & 0xFFFFu);
  }
  return record;
}

std::string ImportHistoryPath(const Settings& settings, const RunContext& run) {
  return run.MailerLogDir + HistoryFileName(settings.MailerSoftwareName, InboundHistory,
                                            NodeNumber(run.ImportNode));
}

bool AppendHistoryRecord(const CallerBlock& block, std::int32_t length,
                         const Settings& settings, const RunContext& run) {
  FileHandle file = OpenFile(ImportHistoryPath(settings, run), WriteDenyNone);
  if (!file.IsOpen()) return false;
  const HistoryLayout layout = HistoryLayoutOf(settings.MailerSoftwareName);
  AppendToHistory(file, EncodeHistoryRecord(ImportHistoryRecord(block, length, layout), layout));
  return true;
}

ImportOutcome ImportLastCall(const std::string& lastCallPath, ImportKind kind,
                             const Settings& settings, const RunContext& run,
                             Console& console) {
  if (!ImportWanted(kind, settings)) return ImportOutcome::NotWanted;

  LastCallBytes stored{};
  {
    FileHandle file = OpenFile(lastCallPath, ReadDenyNone);
    if (!file.IsOpen()) return ImportOutcome::LastCallFail;
    ReadRecord(file, stored);
    file.Close();
  }
  LastCallRecord record = DecodeLastCallRecord(stored);

  const ImportCall call =
      BuildImportCall(kind, settings, run, CurrentDateTime(), record.Last);
  if (call.Block.Start <= record.Last.Start) return ImportOutcome::NotLater;

  WriteColouredLine(console, ConsoleGrey, ImportLine(kind));
  record.Last = call.Block;

  // Both files are opened before either is written, so that a history
  // that cannot be opened leaves the last-call file as it was and the
  // call is imported whole by a later run.
  FileHandle lastCall = OpenFile(lastCallPath, WriteDenyNone);
  if (!lastCall.IsOpen()) return ImportOutcome::LastCallFail;
  FileHandle history = OpenFile(ImportHistoryPath(settings, run), WriteDenyNone);
  if (!history.IsOpen()) return ImportOutcome::InboundFail;

  WriteRecordAt(lastCall, 0, EncodeLastCallRecord(record));
  lastCall.Close();
  const HistoryLayout layout = HistoryLayoutOf(settings.MailerSoftwareName);
  AppendToHistory(history,
                  EncodeHistoryRecord(ImportHistoryRecord(call.Block, call.Length, layout), layout));
  return ImportOutcome::Imported;
}

int ImportStopCode(ImportOutcome outcome, const Settings& settings) {
  switch (outcome) {
    case ImportOutcome::LastCallFail:
      return settings.MailerIsInterMail ? LastCallImShareFailed : LastCallFdShareFailed;
    case ImportOutcome::InboundFail:
      return InboundHisShareFailed;
    case ImportOutcome::NotWanted:
    case ImportOutcome::NotLater:
    case ImportOutcome::Imported:
      break;
  }
  return 0;
}
