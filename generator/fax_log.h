#pragma once
// Reading the BGFAX logs FAXIN.LOG (faxes received) and FAXOUT.LOG (faxes
// sent): one text line per fax, fields at fixed columns, no year. The scan of
// the received faxes finds the last fax for the caller-log import.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/date_time.h"
#include "common/net_address.h"
#include "common/text_line_reader.h"
#include "generator/fax_entry.h"

struct RunContext;
struct Settings;

// Longest log line looked at; the rest of a longer line is ignored.
constexpr std::size_t FaxLogLineMax = 100;

// Values that a log line leaves unreadable are taken from the entry line
// before it in the same pass (0 before the first). One per pass over a log.
struct FaxLogCarry {
  std::uint16_t Month = 0;
  std::uint16_t Day = 0;
  std::int16_t Minutes = 0;  // duration, whole minutes
  std::int16_t Seconds = 0;  // duration, seconds past the minutes
};

// Reads one log line into entry. A line is an entry line when its first
// character is a digit and it has more than 10 characters; for any other
// line the answer is false and neither entry nor carry changes. The year is
// today's, or the one before for a date later in the calendar year than
// today. Only the first FaxLogLineMax characters of line are used.
bool ParseFaxLine(std::string_view line, const DateTime& today,
                  const NetAddress& systemAddress, FaxEntry& entry, FaxLogCarry& carry);

// The log file at dosPath (which exists), open to be read a line at a time
// with NextTextLine, read-only: the fax program may be appending to it. The
// log is DOS text (common/text_line_reader.h): a line ends at CR, LF or CR
// LF, a Ctrl-Z ends the text, and each line is cut to FaxLogLineMax
// characters. A failure to open it raises RunError here, a failure to read
// it from NextTextLine.
TextLineReader OpenFaxLog(const std::string& dosPath);

// The BGFAX directory's FAXIN.LOG: LastFax := the last entry line of the file
// dated today (by the run's reading of the clock, as the fax bulletin has
// it: a line of another day is never imported), LastFaxCount := the number
// of entry lines dated today. Without a BGFAX directory (FaxLogDir empty),
// without the file or without a line of today, the count is 0 and LastFax
// keeps its value.
void ScanInboundFaxes(const Settings& settings, RunContext& run);
