#pragma once
// The fax bulletins: today's received faxes (FaxIn, from FAXIN.LOG) and
// today's sent faxes (FaxOut, from FAXOUT.LOG), one file per emulation, each
// file written afresh with exactly one bulletin.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "common/settings.h"
#include "generator/bulletin_set.h"
#include "generator/emulation_output.h"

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
// of the fax heading's underline.
std::string FaxFooter(OutputState& state, const Settings& settings);

// The whole bulletin for the log lines of one direction, in
// state.CurrentEmulation: the heading, a row for each entry line dated
// today, an empty line and the footer, every line ended by CR LF. Control
// bytes of the log in a row's texts show as blanks. The state is reset
// first.
std::string FaxBulletinText(OutputState& state, const Settings& settings,
                            std::string_view systemName, FaxDirection direction,
                            const std::vector<std::string>& logLines, const DateTime& today);

// Stages TextFilesPath + the name of emulation e in names afresh in
// bulletins, replacing what the file held (and what the run had staged for
// it), from FaxLogDir + the direction's log. Nothing is staged when the
// emulation is off or has no name, when there is no BGFAX directory, or
// when the log is missing. Failures raise RunError.
void WriteFaxBulletin(const Settings& settings, const RunContext& run, OutputState& state,
                      BulletinSet& bulletins, const BulletinNames& names, Emulation e,
                      FaxDirection direction);
