#pragma once
// The warnings of a run: what is wrong with its set-up or its files but
// does not stop it. Each is told once, as a line "Warning : <text>" on
// standard error (generator/console.h: WriteWarning), and the run ends with
// the exit code it would have had without it:
//   Warning : VESPERA.CTL line 7: MailerSoftwre FD220 (unknown setting, ignored); see vespera --check
//   Warning : /etc/vespera/VESPERA.CTL cannot be read (Permission denied), the defaults apply; see vespera --check
//   Warning : VESPERA_DRIVE_c is set, but drive letters are upper case: set VESPERA_DRIVE_C
//   Warning : locks are not available on /srv/bbs/c/RA/TXT (No locks available); another run or the mailer could write at the same time
//   Warning : Last import 2035-06-01 10:00:00 in C:\FD\LOG\LASTC1.FD lies in the future; no call is imported until then
// vespera --check tells the same things in lines of its own
// (generator/run_check.h), with these texts where they are the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/control_check.h"
#include "common/date_time.h"
#include "common/host/clock.h"
#include "common/host/lock_outcome.h"
#include "common/settings.h"
#include "generator/console.h"

// The lines of the control file told one by one; the rest are counted.
constexpr std::size_t ControlWarningsMax = 10;

// What the run's one reading of the control file found wrong: whether it
// could be read, and its lines that are no setting or hold a value not
// understood (the first ControlWarningsMax of them kept, all of them
// counted). A name the generator shortens is no mistake: only --check tells
// it.
struct ControlFileMistakes {
  ControlFileOutcome Outcome;
  std::string HostPath;  // the file, as the messages show it
  std::vector<ControlLineNote> First;
  std::int64_t Count = 0;
};

// Reads the control file at dosPath into settings as ReadControlFile does
// (common/control_check.h: CheckControlFile), keeping its mistakes.
ControlFileMistakes ReadControlFileOfRun(Settings& settings, const std::string& dosPath);

// The warning texts of the control file, in the order of its lines: one per
// mistake kept, "VESPERA.CTL line <n>: <line> (<fault>, <instead>); see
// vespera --check", then for the others "VESPERA.CTL: <n> more such lines;
// see vespera --check"; or, for a file that is there but cannot be read,
// "<host path> cannot be read (<reason>), the defaults apply; see vespera
// --check". None for a file read without mistakes, or for none at all.
std::vector<std::string> ControlFileWarnings(const ControlFileMistakes& mistakes);

// The warnings of the start of a run: those of the control file, then a
// note for each drive whose variable is set with its letter in lower case
// (common/host/shown_path.h: LowerCaseDriveNote).
void WarnOfSetup(Console& console, const ControlFileMistakes& mistakes);

// "locks are not available on <directory> (<system text>); another run or
// the mailer could write at the same time", of an Unavailable lock.
std::string LocksUnavailableText(const LockOutcome& lock);

// Warns, once per text, of a lock that the file system could not take;
// nothing for a lock taken or busy.
void WarnOfLock(Console& console, const LockOutcome& lock);

// A last-call file's stamp as a date and time: "2035-06-01 10:00:00".
std::string ImportStampText(LocalStamp stamp);

// True when the stamp of the last import lies later than now: every call
// before it is not later, so none is imported until then.
bool ImportStampInFuture(LocalStamp stamp, const Moment& now);

// "<date time> lies in the future; no call is imported until then".
std::string FutureImportText(LocalStamp stamp);

// Warns of the last-call file at dosPath whose stamp lies in the future:
// "Last import <date time> in <dosPath> lies in the future; no call is
// imported until then". Nothing for a stamp that does not.
void WarnOfFutureImport(Console& console, const std::string& dosPath, LocalStamp stamp,
                        const Moment& now);
