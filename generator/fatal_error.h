#pragma once
// The planned stops of the generator: every anticipated failure of a run
// (a missing environment variable, directory or file, a file that cannot be
// opened in share mode, nothing to produce) ends in FatalError, which shows
// one message and ends the run with the error number as its exit code, so
// that a batch file or cron job can test it.
//
// A planned stop is not a run-time failure: it never reaches the run-time
// error report. FatalError ends the run by throwing PlannedStop, which only
// the program entry catches; the destructors on the way close every file
// and give the terminal back. Code that catches everything (catch (...))
// must let a PlannedStop pass on.
#include <cstdint>
#include <string>
#include "generator/console.h"
#include "generator/run_context.h"

// The defined stops; the value is the exit code.
enum ErrorCode : std::uint8_t {
  RaNotSet = 1,
  FdNotSet = 2,
  ImNotSet = 3,
  RaConfigCannotOpen = 11,
  SetupFdCannotOpen = 12,
  FdSysCannotOpen = 13,
  RaConfigShareFailed = 21,
  LastCallBbsShareFailed = 22,
  LastCallFdShareFailed = 23,
  InboundHisShareFailed = 24,
  OutboundHisShareFailed = 25,
  LastCallImShareFailed = 26,
  RaDirMissing = 31,
  MailerDirMissing = 32,
  SystemPathMissing = 33,
  TextFilesPathMissing = 34,
  MailerLogDirMissing = 35,
  AllEmulationsOff = 51,
  AllBulletinsOff = 52,
  RunInProgress = 60,
  RunUserFailed = 70,
};

// Longest message shown.
constexpr std::size_t FatalMessageMax = 255;

// The message of a stop, with the directories as they stand in run now;
// empty for a number that is not a defined stop. Cut to 255 characters.
//   1  "RA environment variable not set"
//   11 "Cannot open " + RaDir + "CONFIG.RA"
//   31 "Directory " + RaDir + " doesn't exist"  (and so on)
//   60 "Another run of Vespera is in progress"
//   70 "Cannot run as " + the user + ": " + why (generator/run_as.h):
//      "Cannot run as VESPERA_USER bbss: no such user"
//      "Cannot run as the owner of RA: RA environment variable not set"
//      "Cannot run as the owner of C:\RA: directory doesn't exist"
//      "Cannot run as bbs (owner of C:\RA): setresgid failed (Operation not permitted)"
std::string FatalErrorMessage(int code, const RunContext& run);

// The DOS path that a stop about a directory or a set-up file tried, as it
// stands in run now: 11 and 21 CONFIG.RA in RaDir, 12 SETUP.FD and 13
// FD.SYS in MailerDir, 31 RaDir, 32 MailerDir, 33 SystemPath, 34
// TextFilesPath, 35 MailerLogDir, 70 the RA directory when it is not there.
// Empty for every other code.
std::string FatalErrorDosPath(int code, const RunContext& run);

// The second line of those stops, naming what was tried on the host:
//   "Host path : /srv/bbs/c/RA" (common/host/shown_path.h: absolute)
//   "Drive C: is not mapped (set VESPERA_DRIVE_C)"
//   "Host path : none (no directory named)" for an empty path
// Empty for a stop about no path.
std::string FatalErrorHostLine(int code, const RunContext& run);

// A line after the stop's lines that says where to look, for a run without
// a terminal (cron, the service) stopped because RA is not set (stop 1, or
// the stop 70 of a run started as root, which takes its user from the RA
// directory), when the service's environment file is there: "See
// /etc/default/vespera and vespera --check". Empty for every other stop, on
// a terminal, and when there is no such file.
std::string FatalErrorHint(int code, const RunContext& run);

// The exception that carries a planned stop (or another planned end of the
// run) to the program entry. Deliberately no std::exception.
struct PlannedStop {
  int Code = 0;
};

// Writes "Error : " and the message (when the code has one) as one line on
// the error stream, and FatalErrorHostLine and FatalErrorHint below it when
// there are such (in
// the message window on the screen, where the cursor then goes to row 23
// below the banner), and ends the run with exit code `code`. Never returns.
[[noreturn]] void FatalError(Console& console, const RunContext& run, int code);
