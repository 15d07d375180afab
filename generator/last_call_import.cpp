#include "generator/last_call_import.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <thread>

#include "common/wall_time.h"
#include "common/host/file_access.h"
#include "common/text.h"
#include "generator/fatal_error.h"
#include "generator/mailer_files.h"
#include "generator/printable_text.h"
#include "generator/ra_files.h"
#include "generator/run_warnings.h"

namespace {
constexpr std::uint8_t ConsoleGrey = 7;

// A part of a record at the end of a history is looked at this many times,
// PartialTailPause apart, before it is written over.
constexpr int PartialTailLooks = 26;
constexpr auto PartialTailPause = std::chrono::milliseconds(20);

// The clock value at characters first and first+1 of an "HH:MM" text into
// target, when they read as a number no larger than max.
void ReadClockNumber(std::string_view text, std::size_t first, std::uint16_t max,
                     std::uint16_t& target) {
  if (text.size() <= first) return;
  std::uint16_t value = 0;
  if (ParseWord(text.substr(first, 2), value) && value <= max) target = value;
}

// The hour and minute of an "HH:MM" text, each where it cannot be read
// that of `now`.
struct ClockReading {
  std::uint16_t Hour = 0;
  std::uint16_t Min = 0;
};
ClockReading ReadClockTime(std::string_view text, const DateTime& now) {
  ClockReading reading{now.Hour, now.Min};
  ReadClockNumber(text, 0, 23, reading.Hour);
  ReadClockNumber(text, 3, 59, reading.Min);
  return reading;
}

std::string CutTo(std::string text, std::size_t max) {
  if (text.size() > max) text.resize(max);
  return text;
}

std::uint8_t NodeNumber(std::int16_t importNode) {
  return static_cast<std::uint8_t>(static_cast<std::uint16_t>(importNode) & 0xFFu);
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
// How long the import waits for the mailer to let go of one of its files.
constexpr std::chrono::milliseconds MailerLockWait{15000};

// The import of a last-call file that may only be read: nothing to do for
// a call that is not later, the mailer's stop for one that is.
ImportOutcome ReadOnlyImport(const std::string& lastCallPath, ImportKind kind,
                             const Settings& settings, const RunContext& run,
                             Console& console) {
  FileHandle file = OpenFile(lastCallPath, ReadDenyNone);
  if (!file.IsOpen()) return ImportOutcome::LastCallFail;
  const LastCallRecord record = StoredCall(file);
  file.Close();
  const ImportCall call = BuildImportCall(kind, settings, run, run.Now, record.Last);
  if (!StartsLater(call.Block.Start, record.Last.Start)) {
    WarnOfFutureImport(console, lastCallPath, record.Last.Start, run.Now);
    return ImportOutcome::NotLater;
  }
  WriteColouredLine(console, ConsoleGrey, ImportLine(kind));
  return ImportOutcome::LastCallFail;
}

}  // namespace

LastCallRecord StoredCall(FileHandle& file) {
  if (FileSize(file) < static_cast<std::int64_t>(LastCallRecordSize)) return LastCallRecord{};
  LastCallBytes stored{};
  ReadRecordAt(file, 0, stored);
  return DecodeLastCallRecord(stored);
}

ScanOutcome ScanLastCaller(const Settings& settings, RunContext& run) {
  run.LastCallerCount = 0;
  const std::string path = LastCallBbsPath(run);
  if (!FileDatedOn(path, run.Now.Local)) return ScanOutcome::NotToday;
  run.LastCaller.Name.clear();
  BbsCallReader reader = OpenBbsCalls(path);
  if (!reader.File.IsOpen()) return ScanOutcome::LastCallsFail;
  BbsCallRecord call;
  while (NextBbsCall(reader, call)) ScanCaller(call, settings, run);
  reader.File.Close();
  return ScanOutcome::Scanned;
}

void ScanCaller(const BbsCallRecord& call, const Settings& settings, RunContext& run) {
  if (!CallerQualifies(call, settings, run)) return;
  if (run.LastCallerCount < std::numeric_limits<std::int16_t>::max()) ++run.LastCallerCount;
  // Copied into the kept record, whose texts keep their room.
  run.LastCaller = call;
}

ImportTimes ImportCallTimes(std::string_view startText, std::string_view endText,
                            const Moment& now) {
  const ClockReading startShown = ReadClockTime(startText, now.Local);
  const ClockReading endShown = ReadClockTime(endText, now.Local);
  const CallClock end = CallEnd(endShown.Hour, endShown.Min, now);
  const CallClock start = CallStart(startShown.Hour, startShown.Min, end);
  ImportTimes times;
  times.Start = start.Local;
  times.End = end.Local;
  times.Seconds = CallSeconds(start, end);
  return times;
}

std::string ImportCallerName(const BbsCallRecord& caller, const Settings& settings,
                             std::int32_t localSpeed) {
  std::string name = CutTo(Printable(caller.Name), CallerNameMax);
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
                           const Moment& now, const CallerBlock& stored) {
  ImportCall call;
  call.Block = stored;
  ImportTimes times;
  if (kind == ImportFax) {
    const FaxEntry& fax = run.LastFax;
    times = ImportCallTimes(fax.FaxStart, fax.FaxFinish, now);
    call.Block.Name = CutTo(Printable(fax.FaxRemoteId) + " [FAX]", CallerNameMax);
    call.Block.Location = CutTo(Printable(fax.FaxSummary), CallerLocationMax);
    call.Block.Address = fax.FaxAddress;
    call.Length = fax.FaxSeconds;
  } else {
    const BbsCallRecord& caller = run.LastCaller;
    times = ImportCallTimes(caller.LogOn, caller.LogOff, now);
    call.Block.Name = ImportCallerName(caller, settings, run.LocalSpeed);
    call.Block.Location = CutTo(Printable(caller.Location), CallerLocationMax);
    call.Block.Address = settings.SystemAddress;
  }
  call.Block.Start = DateTimeToLocalStamp(times.Start);
  if (kind != ImportFax) call.Length = static_cast<std::int32_t>(times.Seconds);
  return call;
}

HistoryRecord ImportHistoryRecord(const CallerBlock& block, std::int32_t length,
                                  HistoryLayout layout) {
  HistoryRecord record;
  record.Start = LocalStampToDateTime(block.Start);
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

HistoryAppend AppendToHistory(FileHandle& history, const HistoryBytes& record,
                              const DateTime& now) {
  // The import's lock on the history keeps out only a mailer that locks
  // before it writes; one that appends without a lock may add a record at
  // any moment. So one look at the size decides where the record goes, and
  // a history that ends in part of a record is given a moment to become
  // whole (the mailer may be writing that record right now) before the part
  // is taken for one that will never be ended.
  std::int64_t size = FileSize(history);
  for (int look = 1; size % HistoryRecordSize != 0 && look < PartialTailLooks; ++look) {
    std::this_thread::sleep_for(PartialTailPause);
    size = FileSize(history);
  }
  const std::int64_t whole = size / static_cast<std::int64_t>(HistoryRecordSize);
  if (whole == 0) {
    // No whole header: a fresh one, and the record after it, in one write.
    const HistoryBytes header = HistoryHeader(now);
    std::array<std::uint8_t, 2 * HistoryRecordSize> both{};
    std::copy(header.begin(), header.end(), both.begin());
    std::copy(record.begin(), record.end(), both.begin() + HistoryRecordSize);
    WriteWholeRecordAt(history, 0, both);
    SyncFile(history);
    return HistoryAppend::Appended;
  }
  HistoryBytes last{};
  ReadRecordAt(history, whole - 1, last);
  if (last == record) return HistoryAppend::AlreadyThere;
  const std::int64_t end = whole * static_cast<std::int64_t>(HistoryRecordSize);
  if (size == end) {
    // At the end in one write, wherever the end is by then: a record the
    // mailer appends meanwhile stays whole before it.
    AppendWholeRecord(history, record);
  } else {
    WriteWholeRecordAt(history, end, record);
  }
  SyncFile(history);
  return HistoryAppend::Appended;
}

ImportOutcome ImportLastCall(const std::string& lastCallPath, ImportKind kind,
                             const Settings& settings, const RunContext& run,
                             Console& console) {
  if (!ImportWanted(kind, settings)) return ImportOutcome::NotWanted;

  // Both files stay locked from the look at the stored call to the end of
  // the import, so that a mailer that locks before it writes (its locks
  // reach the host as record locks) writes neither of them in between. The
  // locks are advisory: a mailer that writes without one is not kept out,
  // and the append to the history allows for that (AppendToHistory).
  FileHandle lastCall = OpenFile(lastCallPath, Compatible);
  if (!lastCall.IsOpen()) return ReadOnlyImport(lastCallPath, kind, settings, run, console);
  const LockOutcome lastCallLock = LockWholeFile(lastCall, MailerLockWait);
  if (lastCallLock.State == LockState::Busy) return ImportOutcome::LastCallFail;
  // Where the file system takes no locks the import goes on without them.
  WarnOfLock(console, lastCallLock);
  LastCallRecord record = StoredCall(lastCall);

  const ImportCall call = BuildImportCall(kind, settings, run, run.Now, record.Last);
  if (!StartsLater(call.Block.Start, record.Last.Start)) {
    WarnOfFutureImport(console, lastCallPath, record.Last.Start, run.Now);
    return ImportOutcome::NotLater;
  }

  WriteColouredLine(console, ConsoleGrey, ImportLine(kind));
  FileHandle history = OpenFile(ImportHistoryPath(settings, run), Compatible);
  if (!history.IsOpen()) return ImportOutcome::InboundFail;
  const LockOutcome historyLock = LockWholeFile(history, MailerLockWait);
  if (historyLock.State == LockState::Busy) return ImportOutcome::InboundFail;
  WarnOfLock(console, historyLock);

  // The history first, on the disk, and only then the last-call file: a run
  // stopped in between finds the call not yet imported, and the next run
  // finds its record at the end of the history and writes only the
  // last-call file. A failure of the append leaves the history whole.
  const HistoryLayout layout = HistoryLayoutOf(settings.MailerSoftwareName);
  AppendToHistory(history,
                  EncodeHistoryRecord(ImportHistoryRecord(call.Block, call.Length, layout), layout),
                  run.Now.Local);
  record.Last = call.Block;
  WriteWholeRecordAt(lastCall, 0, EncodeLastCallRecord(record));
  SyncFile(lastCall);
  history.Close();
  lastCall.Close();
  return ImportOutcome::Imported;
}

bool ImportWouldWrite(const std::string& lastCallPath, ImportKind kind, const Settings& settings,
                      const RunContext& run) {
  if (!ImportWanted(kind, settings)) return false;
  LastCallRecord record;
  FileHandle file = OpenFile(lastCallPath, ReadDenyNone);
  if (file.IsOpen()) record = StoredCall(file);
  file.Close();
  const ImportCall call = BuildImportCall(kind, settings, run, run.Now, record.Last);
  return StartsLater(call.Block.Start, record.Last.Start);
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
