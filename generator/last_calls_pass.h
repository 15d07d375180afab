#pragma once
// One reading of LASTCALL.BBS for everything a run takes from it: the
// callers bulletin of every emulation (generator/callers_bulletin.h) and
// the last-caller scan of the caller import (ScanLastCaller in
// generator/last_call_import.h), the way one reading of a history serves
// the three mail bulletins. Every bulletin and the scan see the same
// records, those the BBS appends while the file is read among them.
//
// Only where two emulations share a file name (their bulletins follow one
// another in it) is the file read once per bulletin, the scan made on the
// first reading.
//
// The stops are those of the readings this one stands for: with the scan
// wanted and a file of today that cannot be opened, the run stops (22)
// before it begins a bulletin; otherwise the bulletins' reading stops it
// (22) when the file cannot be opened for them.

#include <string>

#include "common/settings.h"
#include "generator/bulletin_set.h"
#include "generator/callers_bulletin.h"
#include "generator/ra_files.h"
#include "generator/run_context.h"

struct LastCallsPass {
  std::string Path;      // SystemPath + "LASTCALL.BBS"
  bool Today = false;    // written today: its records count
  bool Scan = false;     // the scan is made (wanted, and the file is today's)
  BbsCallReader Reader;  // open once a reading needs it
};

// Prepares the pass: the file's date, and with the scan wanted, when the
// file is today's, the file opened and LastCallerCount 0 and LastCaller's
// Name empty as ScanLastCaller leaves them before its first record (the
// count is 0 in any case). False when the file then cannot be opened: the
// run stops with 22.
bool BeginLastCallsPass(LastCallsPass& pass, RunContext& run, bool scanWanted);

// Reads the file through once for the scan and for the callers bulletin of
// each emulation that is on and has a name (ASCII, ANSI, AVATAR, in that
// order; each appended to the staged file its name leads to, with the
// sections of generator/callers_bulletin.h). Its records count only when
// the file was written today; it is read to its end also when it was not.
// NotWanted when there is neither a bulletin nor the scan (the scan alone
// reads the file too); LastCallsFail, with nothing staged, when the
// bulletins' reading cannot open the file.
CallersOutcome WriteCallersAndScan(LastCallsPass& pass, const Settings& settings, RunContext& run,
                                   BulletinSet& bulletins);
