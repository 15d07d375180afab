#pragma once
// The run of the generator, from the command line to "All Done": the
// directories and names the run needs are gathered into one RunContext, the
// control file and the switches are applied to the Settings, the checks
// stop the run early when nothing could be produced, then the readers,
// bulletin writers and importers are called in their fixed order.
//
// Every bulletin the run changes is staged in one BulletinSet and put in
// place at once after the last bulletin writer, before the imports: a BBS
// node sees last run's bulletins until then, never an emptied one or one
// with only some of its sections. A planned stop after the bulletins were
// emptied puts the set in place as it stands (emptied files stay emptied,
// whole sections written so far stay). A run-time failure puts nothing in
// place: every bulletin stays as it was before the run.
//
// One run at a time: once the text-files directory is known, the run takes
// its lock (common/host/run_lock.h) and holds it to the end, imports
// included; a run that still finds it held after 60 seconds ends with the
// planned stop 60. Holding it, the run removes the temporary files that
// runs killed outright left in the directory, on a thread of its own while
// it reads the mail histories (or at once when it stops before that); it
// has ended before the imports begin.
//
// Exit codes: 0 after a normal run and after the help screen, the ErrorCode
// of a planned stop, 255 after a run-time failure.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>
#include "common/host/terminal_caps.h"
#include "common/settings.h"
#include "generator/bulletin_set.h"
#include "generator/console.h"
#include "generator/run_context.h"
#include "generator/switches.h"

// Stages directory + name empty in bulletins: the file is created or
// emptied when the run commits its bulletins. Nothing for an empty name. A
// failure is a run-time failure (RunError).
void EmptyBulletinFile(BulletinSet& bulletins, const std::string& directory,
                       const std::string& name);

// The whole run with the given parameters (without the program name),
// console lines on the two streams. Returns the exit code. When the
// parameters ask for the version, its line "vespera v0.29" is all that is
// written (on the progress stream), before anything is read; so is the
// usage (generator/usage_text.h) when they ask for it. With --check the
// check is made instead of the run (generator/run_check.h). A parameter that is
// no switch is reported on the error stream once the run has begun
// (ReportIgnoredOptions), and the run goes on.
int RunGenerator(const std::vector<std::string>& parameters, std::ostream& progress,
                 std::ostream& errors);

// The whole run on the 80 x 25 screen shown on standard output, a terminal
// with these sequences: the banner, the progress lines in its message box,
// the screen left as drawn at the end; painted again whole at once after a
// resize or a continue (common/host/screen_watch.h). Returns the exit code.
int RunGeneratorOnScreen(const std::vector<std::string>& parameters, TerminalCaps caps);

// The program's run: on the screen when standard output is a terminal of at
// least 80 x 25 that can place its cursor, otherwise plain lines on the two
// streams, without a single escape byte. The version line, the usage and
// the check's report are plain lines on any output.
int RunGeneratorOnStandardOutput(const std::vector<std::string>& parameters, std::ostream& progress,
                                 std::ostream& errors);
