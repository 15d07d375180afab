#pragma once
// vespera --check: the control file and the set-up files read as a run
// would read them, and a report of what a run would do, on the report
// stream, one line each (generator/check_lines.h):
// - the control file used (its host path), or that none was found or none
//   could be read and the defaults apply;
// - every line of it that is no setting (common/control_check.h): its
//   number, its text, "unknown setting" or "value not understood", and
//   what is used instead;
// - every directory of the run (RA, the system and text-files
//   directories, BGFAX, FD or IM and the mailer's log directory) with the
//   host path it stands for and whether it exists, or for a drive that no
//   variable maps which variable to set;
// - whether the run lock is free, held by another run, or not to be had
//   on the text-files directory's file system, as a run's warning says;
// - every file the run would read, every bulletin it would write and
//   every file an import would write into, the same way; for the files of
//   an import, record locks that their file system cannot take and a last
//   import that lies in the future ("Last import : <date time> lies in the
//   future; no call is imported until then");
// - the end a run would come to: "All Done", or the planned stop and its
//   message.
// Its first line says whom a run works as (generator/run_as.h); a check
// started as root becomes that user first, as a run does, and every answer
// after it is that user's. Every write a run will make is asked of the host
// as that user (generator/check_writes.h). The set-up steps and their stops
// are the run's own (generator/run_setup.h). Nothing is written or created:
// no bulletin, no mailer file, no temporary file, no LASTCALL.BBS; the run
// lock is only tried and let go at once, the record locks only looked at,
// so a mailer's file that stays locked (23 to 26) is not foreseen. A
// failure to read a file is a run-time failure, reported on the error
// stream as in a run.
//
// The exit code is the code a run would end with: the planned stop's, 0 when
// it would end with "All Done", 255 when it would fail at a write; 255 too
// after a run-time failure of the check itself.
#include <ostream>
#include <string>
#include <vector>

// The whole check with the given parameters (without the program name);
// the ignored options are reported on the error stream first, as a run
// reports them. Returns the exit code.
int RunCheck(const std::vector<std::string>& parameters, std::ostream& report,
             std::ostream& errors);
