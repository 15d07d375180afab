#pragma once
// The fax bulletins: today's received faxes (FaxIn, from FAXIN.LOG) and
// today's sent faxes (FaxOut, from FAXOUT.LOG), one file per emulation, each
// file written afresh with exactly one bulletin.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/date_time.h"
#include "common/settings.h"
#include "generator/bulletin_frame.h"
#include "generator/bulletin_set.h"
#include "generator/display_writer.h"
#include "generator/fax_log.h"

struct RunContext;

enum class FaxDirection : std::uint8_t {
  Received = 1,  // FaxIn bulletin, FAXIN.LOG, "Todays FAX's to "
  Sent = 2,      // FaxOut bulletin, FAXOUT.LOG, "Todays FAX's from "
};

// The log file of a direction in the BGFAX directory: "FAXIN.LOG" or
// "FAXOUT.LOG".
std::string FaxLogName(FaxDirection direction);

// The title start of a direction: "Todays FAX's to " or "Todays FAX's from ".
std::string FaxTitleStart(FaxDirection direction);

// The footer line that ends a fax bulletin (without its line end): the
// bulletin footer moved five columns right and shortened to the 74 columns
// of the fax heading's rule (FaxFooterLayout).
void WriteFaxFooter(DisplayWriter& w, const Settings& settings);

// The bulletin for one direction, in the writer's emulation, in its three
// parts, every line ended by CR LF: the heading, a row for each entry line
// of the log dated today, and an empty line with the footer. Control bytes
// of the log in a row's texts show as blanks.
void WriteFaxBulletinHeading(DisplayWriter& w, const Settings& settings,
                             std::string_view systemName, FaxDirection direction);
// The row of one log line: nothing unless the line is an entry dated
// today. The carry is the pass's (see ParseFaxLine).
void WriteFaxBulletinRow(DisplayWriter& w, const Settings& settings, std::string_view logLine,
                         const DateTime& today, FaxLogCarry& carry);
void WriteFaxBulletinEnd(DisplayWriter& w, const Settings& settings);

// A bulletin that has grown to this many bytes (rows of faxes dated today) is
// written so far to the bulletin's new content and continued, so that memory
// stays bounded whatever the log holds.
constexpr std::size_t FaxBulletinFlushBytes = std::size_t{1} << 20;

// Stages TextFilesPath + the name of emulation e in names afresh in
// bulletins, replacing what the file held (and what the run had staged for
// it), from FaxLogDir + the direction's log. Nothing is staged when the
// emulation is off or has no name, when there is no BGFAX directory, or
// when the log is missing. The log is read a line at a time; the bulletin
// file is staged afresh once the log is read to its end, or earlier when
// the bulletin reaches FaxBulletinFlushBytes before that. Failures raise
// RunError.
void WriteFaxBulletin(const Settings& settings, const RunContext& run, BulletinSet& bulletins,
                      const BulletinNames& names, Emulation e, FaxDirection direction);
