#pragma once
// The mail bulletins: today's mail calls of the front-end mailer, the calls
// made to this system (Inbound) and the calls it made (Outbound). Every call
// of WriteMailBulletins appends one complete section (title, headings,
// today's rows, footer) for one history file to the bulletin file of every
// enabled emulation; a system with several mailer nodes gets one section per
// node, in the order the run asks for them.
//
// A history file may be very large (the mailer never trims it): it is read
// in chunks of records and only today's rows are kept.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "common/host/file_handle.h"
#include "common/settings.h"
#include "generator/bulletin_frame.h"
#include "generator/bulletin_set.h"
#include "generator/display_writer.h"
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

// "Todays Inbound Mail To " or "Todays Outbound Mail From " + systemName,
// cut to 80 characters.
std::string MailTitle(MailDirection direction, std::string_view systemName);

// The seven heading lines of a section, each ended by CR LF: colours and
// clear-screen code, title, its underline, an empty line, the column
// headings, the line that holds only the underline colour, the line of 79
// single-line characters.
void WriteMailSectionHeading(DisplayWriter& w, const Settings& settings, MailDirection direction,
                             std::string_view systemName);

// True when the record belongs in today's section: its call started on
// today's date (Year, Month, Day) and its address is not SystemAddress (the
// callers and faxes the import adds to the history carry this system's own
// address).
bool MailRowWanted(const HistoryRecord& record, const Settings& settings,
                   const DateTime& today);

// The time column of a row: the hour padded with spaces to 2, ":", the
// minute with a leading zero to 2 (" 9:05", "14:30").
std::string MailTimeText(const DateTime& start);

// A traffic count with "," thousands separators, right-aligned in 9 columns
// and never cut ("1,234,567", "        0").
std::string MailCountText(std::int32_t count);

// One row (without its line end): time, remote system name, received and
// sent counts, remote address. Control bytes in the remote system's name
// show as blanks.
void WriteMailRow(DisplayWriter& w, const Settings& settings, const HistoryRecord& record);
// The row in emulation e written by a writer of its own.
std::string MailRow(Emulation e, const Settings& settings, const HistoryRecord& record);

// The end of a section, each line ended by CR LF: an empty line when no row
// was written, an empty line, the footer.
void WriteMailSectionEnd(DisplayWriter& w, const Settings& settings, std::int32_t rows);

// A whole section for records already decoded (the history's header record
// not among them), in emulation e.
std::string MailSectionText(Emulation e, const Settings& settings, std::string_view systemName,
                            MailDirection direction, const std::vector<HistoryRecord>& records,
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

// Appends the section of the history file at historyPath (a DOS-form path,
// used as given) in emulation e to the staged content of TextFilesPath +
// name in bulletins. Nothing for an empty name. The history is opened
// read-only without blocking the mailer; when it cannot be opened nothing
// is written and the outcome is HistoryFail. Its header record is skipped and bytes after its last
// whole record are ignored. Read and write failures raise RunError.
MailOutcome WriteMailBulletin(const Settings& settings, const RunContext& run,
                              BulletinSet& bulletins, const std::string& name,
                              const std::string& historyPath, MailDirection direction, Emulation e);

// Upper-cases historyPath, then writes the direction's section for ASCII,
// ANSI and AVATAR in that order, each when the emulation is on and the
// direction's bulletin has a name for it. The history is read once for all
// of them, and all see the same records; only when two of them share a
// file name (their sections follow one another in it) is it read once per
// section. The sections go to the staged files of bulletins, where those
// of the other nodes follow them. Stops at the first HistoryFail, before
// the section that could not read it is begun; the caller ends the run
// with MailHistoryStop(direction).
MailOutcome WriteMailBulletins(const Settings& settings, const RunContext& run,
                               BulletinSet& bulletins, const std::string& historyPath,
                               MailDirection direction);

// The mail bulletins of every history of a run, the histories read side by
// side: the run adds its histories in order (AddMailHistory), each opened
// and its sections begun at once, so that a history that cannot be opened
// stops the run where it would when each was read at its turn; then all
// are read (ReadMailHistories), those whose sections go to files of their
// own side by side, each on a thread of its own (common/host/side_by_side.h):
// reading a long history is copying its bytes, which one processor does no
// faster. Where sections of two histories share a file, they follow one
// another in it, each history read at its turn; where two emulations of a
// direction share a file, every history is read as WriteMailBulletins
// reads it, when it is added. The bulletins are those WriteMailBulletins
// leaves for each history in turn.

// One section under construction: its writer (the bytes not yet staged),
// its rows, and the staged content of its bulletin file.
struct MailSection {
  DisplayWriter Writer;
  StagedFile* File = nullptr;
  std::int32_t Rows = 0;
};

// A history begun: open, its sections begun (they go to different files),
// with all its reading needs.
struct MailHistoryReading {
  FileHandle History;
  DateTime Today{};
  std::vector<MailSection> Sections;
};

struct MailReadings {
  bool OneAtATime = false;  // two emulations of a direction share a file
  std::vector<MailHistoryReading> Begun;
};

// Begins the readings of a run.
void StartMailReadings(MailReadings& readings, const Settings& settings);

// Adds the history at historyPath (a DOS-form path, upper-cased): opened
// and its sections begun, or with OneAtATime written at once. HistoryFail
// when it cannot be opened (nothing of it begun; the caller reads the
// histories before it and stops with MailHistoryStop(direction)),
// NotWanted when no emulation is on with a file name. A failure to begin
// its sections raises RunError after the histories before it were read.
MailOutcome AddMailHistory(MailReadings& readings, const Settings& settings, const RunContext& run,
                           BulletinSet& bulletins, const std::string& historyPath,
                           MailDirection direction);

// Reads every history begun and ends its sections. A failure raises the
// RunError of the first history in order that failed, once all have ended.
void ReadMailHistories(MailReadings& readings, const Settings& settings);
