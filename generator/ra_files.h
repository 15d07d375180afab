#pragma once
// The RemoteAccess files the generator reads: CONFIG.RA (names and
// directories; its layout is common/config_ra.h), MODEM.RA (the local line
// speed) and LASTCALL.BBS (the callers), and the rule by which a caller is
// listed. All three belong to the running BBS: they are opened read-only
// (ReadDenyNone), never locked, never written here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/config_ra.h"
#include "common/host/file_handle.h"
#include "common/settings.h"
#include "generator/bbs_call_record.h"
#include "generator/run_context.h"

constexpr std::size_t ModemRecordSize = 1287;

// Speed shown for local callers when MODEM.RA cannot tell one.
constexpr std::int32_t DefaultLocalSpeed = 38400;

// The outcome of ReadRaConfig. The caller ends the run on anything but
// RaConfigRead: RaConfigMissing is the planned stop 11 ("Cannot open " +
// RaDir + "CONFIG.RA"), RaConfigNotOpenable the stop 21 ("Cannot open
// CONFIG.RA in share mode").
enum RaConfigStatus : std::uint8_t {
  RaConfigRead = 0,
  RaConfigMissing = 1,
  RaConfigNotOpenable = 2,
};

// Reads raDir (ending in a backslash) + "CONFIG.RA" into SysopName,
// SystemName (trimmed of blanks, at most 35 and 30 characters), SystemPath
// and TextFilesPath (upper case, a trailing backslash added unless empty or
// ending in ":" or a separator; an empty directory field stays empty). The
// four fields are emptied first. A file shorter than its record raises
// RunError (error 100).
RaConfigStatus ReadRaConfig(const std::string& raDir, RunContext& run);

// Sets LocalSpeed: LocalBaud when it is 0 or more; otherwise the line speed
// of SystemPath + "MODEM.RA", or 38400 when that file is missing or cannot
// be opened. A MODEM.RA shorter than its record raises RunError (error 100).
void ReadLocalSpeed(const Settings& settings, RunContext& run);

// The line speed stored in a MODEM.RA record.
using ModemBytes = std::array<std::uint8_t, ModemRecordSize>;
std::int32_t ModemLineSpeed(const ModemBytes& bytes);
// The record `base` with the line speed stored into it.
ModemBytes EncodeModemLineSpeed(std::int32_t lineSpeed, const ModemBytes& base = {});

// SystemPath + "LASTCALL.BBS". Whether it holds today's callers is told by
// its last-write date (FileDatedOn, common/wall_time.h): the records carry
// no date.
std::string LastCallBbsPath(const RunContext& run);

// LASTCALL.BBS open for one pass from its first record to the last whole
// one; the file closes when the reader goes out of scope. Records may be
// appended by the BBS while the pass runs; they are read too. Records are
// read a block at a time (at most BbsCallBlockRecords); the file's length
// is looked at again whenever a block is used up.
constexpr std::int32_t BbsCallBlockRecords = 256;
struct BbsCallReader {
  FileHandle File;
  std::int64_t NextRecord = 0;     // the first record not yet in Block
  std::vector<std::uint8_t> Block; // whole records read, not all handed out
  std::size_t BlockAt = 0;         // byte offset of the next record in Block
};

// Opens the file at `path` for reading. When the open fails the reader is
// not open (File.IsOpen() false) and the caller ends the run with the
// planned stop 22 ("Cannot open LASTCALL.BBS in share mode").
BbsCallReader OpenBbsCalls(const std::string& path);

// The next record whose Name is not empty; false when no whole record is
// left (bytes after the last whole record are ignored). A failing read
// raises RunError.
bool NextBbsCall(BbsCallReader& reader, BbsCallRecord& call);

// The listing rule shared by the callers bulletin and the last-caller scan:
// a hidden caller (bit 0 of Flags) is listed only with IncludeHidden; the
// sysop (Name equal to SysopName with the letters A to Z folded, nothing
// else) is listed exactly when IncludeSysop is on, hidden or not.
bool CallerQualifies(const BbsCallRecord& call, const Settings& settings,
                     const RunContext& run);
