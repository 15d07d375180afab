#pragma once
// The run of the generator, from the command line to "All Done": the
// directories and names the run needs are gathered into one RunContext, the
// control file and the switches are applied to the Settings, the checks
// stop the run early when nothing could be produced, then the bulletins
// are written (generator/bulletin_pass.h) and the calls imported
// (generator/call_imports.h), in this fixed order.
//
// Every bulletin the run changes is staged in one BulletinSet and put in
// place at once after the last bulletin writer, before the imports: a BBS
// node sees last run's bulletins until then, never an emptied one or one
// with only some of its sections. A planned stop after the bulletins were
// emptied puts the set in place as it stands (emptied files stay emptied,
// whole sections written so far stay). A run-time failure puts nothing in
// place: every bulletin stays as it was before the run.
//
// A run started as root becomes the BBS's user before it reads anything,
// the control file included (generator/run_as.h): stop 70 when it cannot.
//
// One run at a time: once the text-files directory is known, the run takes
// its lock (common/host/run_lock.h) and holds it to the end, imports
// included; a run that still finds it held after 60 seconds ends with the
// planned stop 60. On a file system that takes no locks the run goes on
// without it, with a warning.
//
// What is wrong but stops nothing is told in warnings on standard error
// (generator/run_warnings.h), the exit code kept: once the banner is drawn,
// the mistakes of the control file (read once, for the settings and its
// mistakes together) and the drive variables spelt in lower case; as they
// are met, locks that cannot be taken and a last import that lies in the
// future. Holding it, the run removes the temporary files that
// runs killed outright left in the directory, before it reads the mail
// histories (or at once when it stops before that).
//
// Exit codes: 0 after a normal run and after the help screen, the ErrorCode
// of a planned stop, 255 after a run-time failure.
#include <string>
#include <vector>

#include "common/settings.h"
#include "generator/console.h"
#include "generator/run_context.h"
#include "generator/run_environment.h"
#include "generator/switches.h"

// The whole run up to "All Done" with the given parameters (without the
// program name), its lines on console; 0 at its end and after the help
// screen, the usage or the version line. Ends early by throwing: a
// PlannedStop, or a run-time failure.
int RunSequence(Console& console, Settings& settings, RunContext& run, const std::vector<std::string>& parameters);

// The run on the environment env with its lines on the console, every way
// it can end turned into its exit code; the console finished. The run
// reads no environment variable of its own.
int RunOnConsole(Console& console, const RunEnvironment& env,
                 const std::vector<std::string>& parameters);
