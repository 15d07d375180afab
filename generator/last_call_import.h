#pragma once
// The caller-log import: the last caller of the BBS (from today's
// LASTCALL.BBS) or the last received fax (from the BGFAX scan) becomes the
// first caller block of the mailer node's last-call file and a record at the
// end of that node's inbound history. The mailer may hold both files open:
// they are written in place record by record, never replaced. For the
// import both are locked with record locks (the kind the mailer's own locks
// reach the host as; they keep out a mailer that locks, not one that
// writes without a lock), and the history record goes to the disk before
// the last-call file is written, so that a run stopped at any point leaves
// the call either imported or not yet imported, never half:
//
// A call is written only when it started later than the call the last-call
// file holds, so a second run after the same call writes nothing, and an
// older call never replaces a newer one. A run that finds the record it
// would append at the end of the history already (an earlier run stopped
// between the two writes) writes only the last-call file. Names and
// locations are imported with their control bytes as blanks.
//
// Failures the run ends with a planned stop are returned as outcomes; the
// run sequence turns them into FatalError (ImportStopCode gives the number):
//   ScanOutcome::LastCallsFail   22 "Cannot open LASTCALL.BBS in share mode"
//   ImportOutcome::LastCallFail  23 "Cannot open LASTCALL.FD in share mode"
//                                (FrontDoor), 26 "... LASTCALL.IM ..."
//                                (InterMail)
//   ImportOutcome::InboundFail   24 "Cannot open INBOUND.HIS in share mode"
// A last-call file shorter than its record holds no call and is rewritten
// whole. Any read or write failure raises RunError.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/date_time.h"
#include "common/host/file_handle.h"
#include "common/settings.h"
#include "generator/bbs_call_record.h"
#include "generator/console.h"
#include "generator/mailer_records.h"
#include "generator/run_context.h"

// What is imported.
enum ImportKind : std::uint8_t {
  ImportCaller = 1,  // LastCaller, the last qualifying BBS caller
  ImportFax = 2,     // LastFax, the last received fax
};

enum class ScanOutcome : std::uint8_t {
  Scanned,        // today's LASTCALL.BBS was read through
  NotToday,       // LASTCALL.BBS missing or not written today: no caller
  LastCallsFail,  // LASTCALL.BBS exists but cannot be opened (stop 22)
};

// LastCallerCount := the number of records of SystemPath + "LASTCALL.BBS"
// that CallerQualifies admits, LastCaller := the last of them, as stored
// (a local caller keeps Baud 0; the import marks it with LocalSpeed). The
// count is 0 and LastCaller untouched unless the file was written today;
// the count stops at 32767. When no record qualifies, LastCaller has an
// empty Name.
ScanOutcome ScanLastCaller(const Settings& settings, RunContext& run);

// One record of today's LASTCALL.BBS taken into the scan, in file order:
// counted and kept as LastCaller when CallerQualifies lists it. A pass
// that begins with LastCallerCount 0 and an empty LastCaller and takes
// every record ends as ScanLastCaller does.
void ScanCaller(const BbsCallRecord& call, const Settings& settings, RunContext& run);

// Start, end and length of the new call: the hour from characters 1-2 and
// the minute from characters 4-5 of the start and the end texts ("HH:MM"),
// second 0; a number that cannot be read, or that is no clock value (hour
// above 23, minute above 59), keeps now's. Dated and measured by the rules
// of common/wall_time.h: the end today, or yesterday when the clock has not
// shown it yet today; the start on the end's day, or on the day before when
// it would come after the end (a call crossing midnight); the length the
// real time between them wherever the zone's rules tell it.
struct ImportTimes {
  DateTime Start{};
  DateTime End{};
  std::int64_t Seconds = 0;
};
ImportTimes ImportCallTimes(std::string_view startText, std::string_view endText,
                            const Moment& now);

// The name a BBS caller is logged under, at most 30 characters: Name cut to
// 30, then " [" speed "]", then " [NEW]" for a first call (TimesCalled 1),
// each step cut to 30. The speed is Baud; for a local caller (Baud 0) with
// MaskLocal on it is localSpeed, the speed the callers bulletin shows, as
// a full 32-bit number. A local caller with MaskLocal off or a local speed
// of 0 is marked " [LOCAL]" instead. The handle is never used.
std::string ImportCallerName(const BbsCallRecord& caller, const Settings& settings,
                             std::int32_t localSpeed);

// The new caller entry and the length of the call in seconds.
struct ImportCall {
  CallerBlock Block;
  std::int32_t Length = 0;
};

// The entry for kind (ImportCaller: LastCaller, ImportFax: LastFax) at
// `now`, built on the stored block `stored` so that its bytes that no field
// names are carried. Caller: ImportCallerName, Location, SystemAddress,
// LogOn to LogOff, length that of ImportCallTimes. Fax: FaxRemoteId + " [FAX]" (cut to
// 30), FaxSummary, FaxAddress, FaxStart (FaxFinish dates it), length
// FaxSeconds.
ImportCall BuildImportCall(ImportKind kind, const Settings& settings, const RunContext& run,
                           const Moment& now, const CallerBlock& stored);

// The inbound history record of an imported call, every byte no field
// names zero: start := the block's start, address, name, the location cut
// to the layout's width (38 FD202, 37 FD21x/FD220, 40 InterMail), and for
// FrontDoor the low 16 bits of length at offset 90.
HistoryRecord ImportHistoryRecord(const CallerBlock& block, std::int32_t length,
                                  HistoryLayout layout);

// MailerLogDir + the inbound history name of MailerSoftwareName and the
// low 8 bits of ImportNode.
std::string ImportHistoryPath(const Settings& settings, const RunContext& run);

enum class HistoryAppend : std::uint8_t {
  Appended,      // the record is now the last whole record
  AlreadyThere,  // it was the last whole record before: nothing written
};

// Writes record after the last whole record of the open history, whole or
// not at all: a write that stops short is cut back. A record cut short at
// the end that stays so for half a second is written over; a record a
// mailer that does not lock appends meanwhile is kept. A history without
// one whole record (0 bytes, or cut inside its header record) is given its
// header first, as a missing one is (HistoryHeader of now, common to the
// mailer's versions): the part of a header that stands is written over
// with a fresh one, since no reader looks at a header's bytes, and the
// record is then record 1, never the header's place. Then the history is
// flushed to the disk.
HistoryAppend AppendToHistory(FileHandle& history, const HistoryBytes& record,
                              const DateTime& now);

// The record the open last-call file holds; a file shorter than its record
// (left so by a crash) holds no call, and is rewritten whole by the import.
LastCallRecord StoredCall(FileHandle& file);

enum class ImportOutcome : std::uint8_t {
  NotWanted,     // the import of this kind is off: nothing read or written
  NotLater,      // the call did not start later than the stored one: nothing written
  Imported,      // last-call file rewritten, history record appended
  LastCallFail,  // the last-call file cannot be opened (stop 23 or 26)
  InboundFail,   // the inbound history cannot be opened (stop 24)
};

// The import of kind into the last-call file at lastCallPath (which the run
// has created when missing) and the inbound history of ImportNode. Off
// unless RA_To_Mailer_Import (caller) or Fax_To_Mailer_Import (fax) is on.
// The stored record is read, the new call built (BuildImportCall at the
// run's Now) and, when it started later than the stored one (StartsLater), "Adding last
// RA Caller to Caller Log" or "Adding last FAX Call to Caller Log" is
// written in colour 7, the history record is appended and then the first
// caller block is rewritten (the other 140 bytes as read). Both files are
// opened for writing and locked before either is written: when one of them
// cannot be opened or stays locked by the mailer, neither changes, so a
// later run can still make the whole import. On a file system that takes
// no record locks the import goes on without them, with a warning
// (generator/run_warnings.h: WarnOfLock); a stored call that lies in the
// future, which no call is later than, is warned of (WarnOfFutureImport).
// The console's line and the warnings are the only lines written.
ImportOutcome ImportLastCall(const std::string& lastCallPath, ImportKind kind,
                             const Settings& settings, const RunContext& run,
                             Console& console);

// True when an import of `kind` into the last-call file at lastCallPath
// would write into it: the import is wanted and its call started later than
// the call the file holds (a missing file, or one that cannot be read,
// holds none). Only reads; for vespera --check.
bool ImportWouldWrite(const std::string& lastCallPath, ImportKind kind, const Settings& settings,
                      const RunContext& run);

// The planned stop of an outcome: 26 for LastCallFail with InterMail, 23
// with FrontDoor (or any other mailer), 24 for InboundFail; 0 for an
// outcome that is no failure.
int ImportStopCode(ImportOutcome outcome, const Settings& settings);
