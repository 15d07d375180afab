#pragma once
// The bulletin part of a run: from the emptying of the bulletins to the last
// bulletin writer (callers, faxes, mail histories), every bulletin the run
// changes staged in one BulletinSet and put in place at once at the end.
// A node sees last run's bulletins until then, never an emptied one or one
// with only some of its sections. A planned stop on the way puts the set in
// place as it stands (emptied files stay emptied, whole sections written so
// far stay) before it ends the run; a run-time failure puts nothing in
// place.
//
// Before it stages anything, the pass removes the temporary files that runs
// killed outright left in the text-files directory.
#include <string>

#include "common/settings.h"
#include "generator/bulletin_set.h"
#include "generator/console.h"
#include "generator/run_context.h"

// Stages directory + name empty in bulletins: the file is created or
// emptied when the run commits its bulletins. Nothing for an empty name. A
// failure is a run-time failure (RunError).
void EmptyBulletinFile(BulletinSet& bulletins, const std::string& directory,
                       const std::string& name);

// The whole bulletin part of the run, its bulletins staged in bulletins and
// committed before it returns or ends with a planned stop.
void WriteBulletins(Console& console, Settings& settings, RunContext& run, BulletinSet& bulletins);
