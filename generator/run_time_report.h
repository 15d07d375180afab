#pragma once
// The end of a run that did not end normally. A run-time failure (a failed
// file operation, a record file shorter than its record, heap exhaustion, any
// other exception) is reported on the console's error stream in two lines,
// and a third for a failure of a known host file:
//   Runtime Error : 003 at 1A2B:0042
//   Error Description : DOS Error - Path Not Found
//   File : /srv/bbs/c/RA/TXT/VESPERA.ASC (No such file or directory)
// and the program ends with exit code 255: an unattended program whose only
// outcome signal is its exit code never reports a failure as success.
// A planned stop (generator/fatal_error.h) passes through without a report
// and keeps its own exit code.
#include <exception>
#include "common/run_error.h"
#include "generator/console.h"

// Writes the report lines of the failure on the error stream; on the
// screen in the message window, the last line left open, then the cursor
// to column 1 of row 22 in a window of rows 1 to 22.
void RunTimeErrorReport(Console& console, const RunError& failure);

// The top-level handler, for the catch (...) around the whole run: the exit
// code of the exception that ended it. A PlannedStop gives its code and
// writes nothing; anything else is reported and gives RunErrorExitCode,
// also when the report itself cannot be written (it never throws).
int ExitCodeOfFailure(Console& console, std::exception_ptr failure);
