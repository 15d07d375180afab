#include "generator/run_check.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <set>
#include <sstream>

#include "common/control_check.h"
#include "common/host/control_dir.h"
#include "common/host/environment.h"
#include "common/host/file_access.h"
#include "common/host/run_lock.h"
#include "common/host/shown_path.h"
#include "common/mailer_setup.h"
#include "common/text.h"
#include "generator/bulletin_frame.h"
#include "generator/check_lines.h"
#include "generator/check_writes.h"
#include "generator/fatal_error.h"
#include "generator/fax_bulletins.h"
#include "generator/fax_log.h"
#include "generator/last_call_import.h"
#include "generator/mail_bulletins.h"
#include "generator/mailer_nodes.h"
#include "generator/ra_files.h"
#include "generator/run_as.h"
#include "generator/run_setup.h"
#include "generator/run_time_report.h"
#include "generator/run_warnings.h"
#include "generator/switches.h"

namespace {

// The planned stop that a step ends the run with; 0 when it goes through.
int StopOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const PlannedStop& stop) {
    return stop.Code;
  }
  return 0;
}

// The control file's line, then a line for each of its lines that is no
// setting, told as they are read.
void ReportControlFile(std::ostream& out, Settings& settings, const std::string& dosPath) {
  const std::string label = "Control file";
  const ShownPath shown = ShowDosPath(dosPath);
  if (shown.UnmappedDrive != '\0') {
    WriteCheckPath(out, label, dosPath, "", ", the defaults apply");
  } else {
    const FileProbe probe = ProbeFile(dosPath);
    if (probe.Readable) {
      WriteCheckLine(out, label, shown.HostPath);
    } else if (!probe.There) {
      WriteCheckLine(out, label, shown.HostPath + " not found, the defaults apply");
    } else {
      WriteCheckLine(out, label,
                     shown.HostPath + " cannot be read" +
                         (probe.Reason.empty() ? "" : " (" + probe.Reason + ")") +
                         ", the defaults apply");
    }
  }
  CheckControlFile(settings, dosPath, [&](const ControlLineNote& note) {
    WriteCheckLine(out, "Line " + std::to_string(note.Number),
                   note.Text + " (" + ControlLineFaultText(note.Fault) + ", " + note.Instead + ")");
  });
}

// RA, CONFIG.RA and the two RemoteAccess directories, as far as the run
// came with them.
void ReportRemoteAccess(std::ostream& out, const RunContext& run, int stop) {
  if (stop == RaNotSet) {
    WriteCheckLine(out, "RA", "not set");
    return;
  }
  WriteCheckPath(out, "RA", run.RaDir, DirectoryState(run.RaDir));
  if (stop == RaDirMissing) return;
  const std::string config = run.RaDir + "CONFIG.RA";
  WriteCheckPath(out, "Reads", config, ReadFileState(config));
  if (stop == RaConfigCannotOpen || stop == RaConfigShareFailed) return;
  WriteCheckPath(out, "System Path", run.SystemPath, DirectoryState(run.SystemPath));
  WriteCheckPath(out, "TextFiles", run.TextFilesPath, DirectoryState(run.TextFilesPath));
}

// Whether another run holds the text-files directory at this moment: a run
// started now would wait for it. The lock is only tried, never waited for,
// and let go at once.
void ReportRunLock(std::ostream& out, const RunContext& run) {
  RunLock lock;
  const LockOutcome locked = LockRunDirectory(lock, run.TextFilesPath, std::chrono::milliseconds(0));
  switch (locked.State) {
    case LockState::Taken: WriteCheckLine(out, "Run lock", "free"); return;
    case LockState::Unavailable: WriteCheckLine(out, "Run lock", LocksUnavailableText(locked)); return;
    case LockState::Busy: break;
  }
  WriteCheckLine(out, "Run lock",
                 "held by another run: a run waits up to 60 seconds for it, then stops with 60, \"" +
                     FatalErrorMessage(RunInProgress, run) + "\"");
}

bool AnyCallersBulletin(const Settings& settings) {
  for (Emulation e : AllEmulations) {
    if (!BulletinFileName(settings, NamesOf(settings, BulletinKind::Callers), e).empty()) {
      return true;
    }
  }
  return false;
}

// MODEM.RA and LASTCALL.BBS; the stop 22 when LASTCALL.BBS is there but
// cannot be opened while the run reads it.
int CheckCallers(std::ostream& out, const Settings& settings, RunContext& run,
                 ForeseenFailure& failure) {
  if (settings.LocalBaud < 0) {
    const std::string modem = run.SystemPath + "MODEM.RA";
    WriteCheckPath(out, "Reads", modem, ReadFileState(modem));
  }
  ReadLocalSpeed(settings, run);
  const std::string lastCalls = LastCallBbsPath(run);
  const bool there = FileExists(lastCalls);
  WriteAnswer created;
  const std::string whenMissing = there ? std::string() : CreatedFileState(lastCalls, created);
  WriteCheckPath(out, "Reads", lastCalls, ReadFileState(lastCalls, whenMissing));
  Foresee(failure, created, LastCallBbsWrite);
  if (!there) return 0;
  run.LastCallerCount = 0;
  run.LastCaller = BbsCallRecord{};
  if (settings.RA_To_Mailer_Import &&
      ScanLastCaller(settings, run) == ScanOutcome::LastCallsFail) {
    return LastCallBbsShareFailed;
  }
  if (AnyCallersBulletin(settings) && !OpenBbsCalls(lastCalls).File.IsOpen()) {
    return LastCallBbsShareFailed;
  }
  return 0;
}

void CheckFaxes(std::ostream& out, const Settings& settings, RunContext& run) {
  run.LastFaxCount = 0;
  run.LastFax = FaxEntry{};
  if (run.FaxLogDir.empty()) {
    WriteCheckLine(out, "BGFAX", "not set: no fax bulletins");
    return;
  }
  WriteCheckPath(out, "BGFAX", run.FaxLogDir, DirectoryState(run.FaxLogDir));
  for (FaxDirection direction : {FaxDirection::Received, FaxDirection::Sent}) {
    const std::string log = run.FaxLogDir + FaxLogName(direction);
    WriteCheckPath(out, "Reads", log, ReadFileState(log));
  }
  if (settings.Fax_To_Mailer_Import) ScanInboundFaxes(settings, run);
}

// FD or IM, the set-up file and the log directory, as far as the run came
// with them.
void ReportMailer(std::ostream& out, const Settings& settings, const RunContext& run, int stop) {
  const std::string variable = settings.MailerIsFrontDoor ? "FD" : "IM";
  if (stop == FdNotSet || stop == ImNotSet) {
    WriteCheckLine(out, variable, "not set");
    return;
  }
  WriteCheckPath(out, variable, run.MailerDir, DirectoryState(run.MailerDir));
  if (stop == MailerDirMissing) return;
  const std::string setup =
      run.MailerDir + std::string(MailerSetupFileName(settings.MailerIsFrontDoor));
  WriteCheckPath(out, "Reads", setup, ReadFileState(setup));
  if (stop == SetupFdCannotOpen || stop == FdSysCannotOpen) return;
  WriteCheckPath(out, "Mailer log", run.MailerLogDir, DirectoryState(run.MailerLogDir));
}

// MailerNodes when a run does not take it as written: below 1 or above
// the 255 lines that the file names tell apart.
void ReportMailerNodes(std::ostream& out, std::int16_t written, std::int16_t taken) {
  if (MailerNodesAsWritten(written)) return;
  WriteCheckLine(out, "MailerNodes", std::to_string(written) + " is taken as " +
                                         std::to_string(taken) + " (lines 1 to " +
                                         std::to_string(MailerNodesMax) + ")");
}

// The history files of every node, in the run's order; the stop 24 or 25
// when one that a mail bulletin reads is there but cannot be opened.
int CheckHistories(std::ostream& out, const Settings& settings, const RunContext& run) {
  std::set<std::string> done;
  for (int node = 1; node <= settings.MailerNodes; ++node) {
    const struct {
      HistoryFileKind Kind;
      bool Read;
      MailDirection Direction;
    } histories[] = {{InboundHistory, run.InboundMailEnabled, MailDirection::Inbound},
                     {OutboundHistory, run.OutboundMailEnabled, MailDirection::Outbound}};
    for (const auto& history : histories) {
      const std::string path = MailerFilePath(settings, run, history.Kind, node);
      if (!done.insert(UpperCase(path)).second) continue;
      // A missing history is created, whether a mail bulletin reads it or not.
      WriteAnswer created;
      const std::string whenMissing =
          FileExists(path) ? std::string() : CreatedFileState(path, created);
      const std::string state = ReadFileState(path, whenMissing);
      WriteCheckPath(out, "Reads", path, state);
      if (!created.Allowed || (history.Read && state.starts_with("cannot be read"))) {
        return MailHistoryStop(history.Direction);
      }
    }
  }
  return 0;
}

// Every bulletin file the run writes: the set names of the five bulletins,
// all emptied at its start.
void ReportBulletins(std::ostream& out, const RunContext& run, const Settings& settings,
                     ForeseenFailure& failure) {
  std::set<std::string> done;
  const auto report = [&](const std::string& name) {
    if (name.empty() || !done.insert(UpperCase(name)).second) return;
    const std::string path = run.TextFilesPath + name;
    WriteCheckPath(out, "Writes", path, ReplacedFileState(path, failure));
  };
  for (BulletinKind kind : AllBulletinKinds) {
    for (Emulation e : AllEmulations) report(NameOf(NamesOf(settings, kind), e));
  }
}

// Record locks that the file system of a file an import writes into
// cannot take, as a run warns of them, once per text: the lock is only
// looked at, never taken.
void ReportRecordLocks(std::ostream& out, const std::string& path, std::set<std::string>& told) {
  if (!FileExists(path)) return;
  FileHandle file = OpenFile(path, ReadDenyNone);
  if (!file.IsOpen()) return;
  const LockOutcome lock = ProbeWholeFileLock(file);
  if (lock.State != LockState::Unavailable) return;
  const std::string text = LocksUnavailableText(lock);
  if (told.insert(text).second) WriteCheckLine(out, "Record locks", text);
}

// A last import of the last-call file that lies in the future, once per
// file: no call is imported until then.
void ReportLastImport(std::ostream& out, const RunContext& run, const std::string& path,
                      std::set<std::string>& told) {
  if (!FileExists(path)) return;
  FileHandle file = OpenFile(path, ReadDenyNone);
  if (!file.IsOpen()) return;
  const LocalStamp stored = StoredCall(file).Last.Start;
  if (ImportStampInFuture(stored, run.Now) && told.insert(path).second) {
    WriteCheckLine(out, "Last import", FutureImportText(stored));
  }
}

// The last-call file and the inbound history that an import of today's
// last caller or last fax writes into, and what the import would find of
// them; the mailer's stop when the import would write a file this user may
// not (a last-call file that cannot be created stops the run whether or not
// the call is later).
int ReportImport(std::ostream& out, const Settings& settings, RunContext& run,
                 std::string_view what, ImportKind kind, std::set<std::string>& told) {
  if (!ImportNodeHasFiles(settings, run.ImportNode)) return 0;
  const std::string lastCall = MailerFilePath(settings, run, LastCallFile, run.ImportNode);
  const std::string history = ImportHistoryPath(settings, run);
  const std::string label = "Imports into";
  const std::string suffix = ", " + std::string(what);
  const bool lastCallThere = FileExists(lastCall);
  WriteAnswer lastCallWrite;
  WriteCheckPath(out, label, lastCall, ImportedFileState(lastCall, lastCallWrite), suffix);
  WriteAnswer historyWrite;
  const std::string historyState = FileExists(history)
                                       ? ImportedFileState(history, historyWrite)
                                       : ReadFileState(history);
  WriteCheckPath(out, label, history, historyState, suffix);
  ReportRecordLocks(out, lastCall, told);
  ReportRecordLocks(out, history, told);
  ReportLastImport(out, run, lastCall, told);
  const int lastCallStop = settings.MailerIsInterMail ? LastCallImShareFailed : LastCallFdShareFailed;
  if (!lastCallThere && !lastCallWrite.Allowed) return lastCallStop;
  if (!ImportWouldWrite(lastCall, kind, settings, run)) return 0;
  if (!lastCallWrite.Allowed) return lastCallStop;
  if (!historyWrite.Allowed || !FileExists(history)) return InboundHisShareFailed;
  return 0;
}

int ReportImports(std::ostream& out, const Settings& settings, RunContext& run) {
  std::set<std::string> told;
  int stop = 0;
  if (settings.RA_To_Mailer_Import && run.LastCallerCount > 0 && !run.LastCaller.Name.empty()) {
    run.ImportNode = run.LastCaller.Node;
    stop = ReportImport(out, settings, run, "the last caller", ImportCaller, told);
  }
  if (stop == 0 && settings.Fax_To_Mailer_Import && run.LastFaxCount > 0 &&
      !run.LastFax.FaxRemoteId.empty()) {
    if (settings.MailerNodes == 1) {
      run.ImportNode = 1;
    } else {
      ParseInteger(run.Env.Task, run.ImportNode);
    }
    stop = ReportImport(out, settings, run, "the last fax", ImportFax, told);
  }
  return stop;
}

// Who the check, and a run, work as: a check started as root becomes the
// BBS's user as a run would, before it reads anything, so that each of its
// answers is the one that user would get. False when it cannot (the run's
// stop 70).
bool ReportRunUser(std::ostream& out, RunContext& run) {
  if (!BecomeTheRunsUser(run)) {
    WriteCheckLine(out, "Runs as", "cannot switch: " + FatalErrorMessage(RunUserFailed, run));
    // The RA directory whose owner was looked for, and where it was sought.
    if (run.User.Source == RunUserSource::OwnerOfRa) {
      if (run.User.RaDir.empty()) {
        WriteCheckLine(out, "RA", "not set");
      } else {
        WriteCheckPath(out, "RA", run.User.RaDir, DirectoryState(run.User.RaDir));
      }
    }
    return false;
  }
  WriteCheckLine(out, "Runs as", RunUserText(run.User, run.Env));
  return true;
}

void ReportEnd(std::ostream& out, const RunContext& run, int stop) {
  if (stop == 0) {
    WriteCheckLine(out, "Result", "a run would end with \"All Done\"");
    return;
  }
  WriteCheckLine(out, "Result", "a run would stop with " + std::to_string(stop) + ", \"" +
                                    FatalErrorMessage(stop, run) + "\"");
}

// The check up to its end; the exit code.
int Check(const std::vector<std::string>& parameters, std::ostream& out) {
  Settings settings;
  RunContext run;
  run.Env = ReadRunEnvironment();
  run.HomeDir = ControlDirectoryFor(run.Env.Vespera);
  run.FaxLogDir = DirectoryText(run.Env.Bgfax);
  SetDefaults(settings);
  if (!ReportRunUser(out, run)) {
    ReportEnd(out, run, RunUserFailed);
    return RunUserFailed;
  }
  ReportControlFile(out, settings, ControlFileIn(run.HomeDir));
  ApplySwitches(settings, parameters);
  SwitchOffUnnamedEmulations(settings);

  // The set-up steps write their console lines here, unseen.
  std::ostringstream unseen;
  Console console = PlainConsole(unseen, unseen);
  int stop = StopOf([&] { CheckSomethingToProduce(console, settings, run); });
  if (stop == 0) {
    stop = StopOf([&] { ReadRemoteAccess(console, run); });
    ReportRemoteAccess(out, run, stop);
  }
  if (stop != 0) {
    ReportEnd(out, run, stop);
    return stop;
  }
  // The first write a run would fail at, before the mailer's files.
  ForeseenFailure failure;
  ReportTextDirectory(out, run);
  if (ReportRunLockDirectory(out, run, failure)) ReportRunLock(out, run);
  stop = CheckCallers(out, settings, run, failure);
  const bool faxesWritten = stop == 0;
  if (faxesWritten) CheckFaxes(out, settings, run);
  const bool mailer = settings.MailerSoftware != MailerNone;
  if (stop == 0 && mailer) {
    const std::int16_t written = settings.MailerNodes;
    stop = StopOf([&] { ReadMailer(console, settings, run); });
    ReportMailer(out, settings, run, stop);
    if (stop == 0) ReportMailerNodes(out, written, settings.MailerNodes);
    if (stop == 0) stop = CheckHistories(out, settings, run);
  }
  // The bulletins are written, as they stand, before a stop after the
  // RemoteAccess set-up too.
  ReportBulletins(out, run, settings, failure);
  if (failure.Fails) {
    ReportForeseenFailure(out, failure);
    return RunErrorExitCode;
  }
  if (stop == 0 && mailer) stop = ReportImports(out, settings, run);
  ReportEnd(out, run, stop);
  return stop;
}

}  // namespace

int RunCheck(const std::vector<std::string>& parameters, std::ostream& report,
             std::ostream& errors) {
  std::ostringstream unseen;
  Console console = PlainConsole(unseen, errors);
  ReportIgnoredOptions(console, parameters);
  int code = 0;
  try {
    code = Check(parameters, report);
  } catch (...) {
    code = ExitCodeOfFailure(console, std::current_exception());
  }
  FinishConsole(console);
  report.flush();
  return report ? code : RunErrorExitCode;
}
