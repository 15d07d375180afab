#pragma once
// The mail bulletins: today's mail calls of the front-end mailer, the calls
// made to this system (Inbound) and the calls it made (Outbound). Every call
// of WriteMailBulletins appends one complete section (title, headings,
// today's rows, footer) for one history file to the bulletin file of every
// enabled emulation; a system with several mailer nodes gets one section per
// node, in the order the run asks for them.
//
// A history file may be very large (the mailer never trims it; record
// numbers and offsets are 64-bit): it is read in chunks of records and only
// today's rows are kept. The holes of a sparse file, which read as records
// of zero bytes (dated 0, never today), are passed over unread.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/date_time.h"
#include "common/settings.h"
#include "generator/bulletin_set.h"
#include "generator/fatal_error.h"
#include "generator/mailer_records.h"

struct RunContext;

enum class MailDirection : std::uint8_t {
  Inbound = 1,   // Inbound bulletin, "Todays Inbound Mail To "
  Outbound = 2,  // Outbound bulletin, "Todays Outbound Mail From "
};

// The bulletin whose names a direction writes: Inbound or Outbound.
BulletinKind MailBulletinKind(MailDirection direction);

// The planned stop for a history file of the direction that cannot be
// opened: 24 ("Cannot open INBOUND.HIS in share mode") or 25 ("Cannot open
// OUTBOUND.HIS in share mode").
ErrorCode MailHistoryStop(MailDirection direction);

// True when the record belongs in today's section: its call started on
// today's date (Year, Month, Day) and its address is not SystemAddress (the
// callers and faxes the import adds to the history carry this system's own
// address).
bool MailRowWanted(const HistoryRecord& record, const Settings& settings,
                   const DateTime& today);

enum class MailOutcome : std::uint8_t {
  Written,      // at least one section was appended
  NotWanted,    // no emulation on with a file name: nothing written
  HistoryFail,  // the history file cannot be opened (MailHistoryStop)
};

// Records of a history file read at once while streaming it.
constexpr std::size_t HistoryChunkRecords = 2048;

// A section grown past this many bytes (a history whose every record is
// dated today) is written so far to the bulletin's new content and
// continued, so that memory stays bounded whatever the history holds; the
// bulletin changes only when the run commits its bulletins.
constexpr std::size_t MailSectionFlushBytes = std::size_t{1} << 20;

// Appends the direction's sections of the history file at historyPath (a
// DOS-form path, upper-cased here) to the staged contents of TextFilesPath
// + the bulletin's names in bulletins: ASCII, ANSI and AVATAR in that
// order, each when the emulation is on and has a name. The history is
// opened read-only without blocking the mailer, before any bulletin is
// touched, and read once for all the sections, which all see the same
// records; only where two emulations share a file name (their sections
// follow one another in it) is it read once per section. Its header record
// is skipped and bytes after its last whole record are ignored. The
// sections of the other nodes follow in the same files. HistoryFail, with
// nothing of the section that could not read it begun, when the history
// cannot be opened: the caller ends the run with MailHistoryStop(direction).
// Read and write failures raise RunError.
MailOutcome WriteMailBulletins(const Settings& settings, const RunContext& run,
                               BulletinSet& bulletins, const std::string& historyPath,
                               MailDirection direction);
