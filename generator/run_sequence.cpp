#include "generator/run_sequence.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <optional>
#include <set>
#include <utility>

#include "common/control_reader.h"
#include "common/host/environment.h"
#include "common/host/file_access.h"
#include "common/host/file_handle.h"
#include "common/host/run_lock.h"
#include "common/host/screen_watch.h"
#include "common/host/staged_file.h"
#include "common/host/terminal.h"
#include "common/text.h"
#include "common/version_line.h"
#include "generator/banner.h"
#include "generator/callers_bulletin.h"
#include "generator/fatal_error.h"
#include "generator/fax_bulletins.h"
#include "generator/fax_log.h"
#include "generator/help_screen.h"
#include "generator/last_call_import.h"
#include "generator/last_calls_pass.h"
#include "generator/mail_bulletins.h"
#include "generator/mailer_files.h"
#include "generator/mailer_nodes.h"
#include "generator/ra_files.h"
#include "generator/run_check.h"
#include "generator/run_setup.h"
#include "generator/run_time_report.h"
#include "generator/usage_text.h"

namespace {

// How long a run waits for another run to end before it stops.
constexpr std::chrono::milliseconds RunLockWait{60000};

// Every file of the four emptied bulletins starts the run empty, set names
// of switched-off emulations too; LASTCALL.BBS exists afterwards.
void PrepareFiles(const Settings& settings, const RunContext& run, BulletinSet& bulletins) {
  for (BulletinKind kind : EmptiedKinds) {
    for (Emulation e : AllEmulations) {
      EmptyBulletinFile(bulletins, run.TextFilesPath, NameOf(NamesOf(settings, kind), e));
    }
  }
  // Created only when there is nothing of that name: a file that the BBS
  // creates at the same moment is the BBS's.
  const std::string lastCalls = LastCallBbsPath(run);
  if (!FileExists(lastCalls)) {
    FileHandle file = CreateNewFile(lastCalls);
    if (!file.IsOpen() && file.OpenError() != DosError::FileExists) RaiseOpenError(file);
    file.Close();
  }
}

void WriteCallers(Console& console, const Settings& settings, RunContext& run,
                  BulletinSet& bulletins) {
  // The local speed is known before anything looks at a local call: the
  // import marks a local caller with the speed the bulletin shows.
  ReadLocalSpeed(settings, run);
  run.LastCallerCount = 0;
  run.LastCaller = BbsCallRecord{};
  // One reading of LASTCALL.BBS for the scan and every emulation's bulletin.
  LastCallsPass pass;
  if (!BeginLastCallsPass(pass, run, settings.RA_To_Mailer_Import)) {
    FatalError(console, run, LastCallBbsShareFailed);
  }
  WriteColouredLine(console, 7, "Processing RemoteAccess last callers");
  if (WriteCallersAndScan(pass, settings, run, bulletins) == CallersOutcome::LastCallsFail) {
    FatalError(console, run, LastCallBbsShareFailed);
  }
}

void WriteFaxes(Console& console, const Settings& settings, RunContext& run,
                BulletinSet& bulletins) {
  run.LastFaxCount = 0;
  run.LastFax = FaxEntry{};
  if (run.FaxLogDir.empty()) return;
  if (settings.Fax_To_Mailer_Import) ScanInboundFaxes(settings, run);
  WriteColouredLine(console, 7, "Processing BGFAX Inbound call log");
  for (Emulation e : AllEmulations) {
    WriteFaxBulletin(settings, run, bulletins, NamesOf(settings, BulletinKind::FaxIn), e,
                     FaxDirection::Received);
  }
  WriteColouredLine(console, 7, "Processing BGFAX Outbound call log");
  for (Emulation e : AllEmulations) {
    WriteFaxBulletin(settings, run, bulletins, NamesOf(settings, BulletinKind::FaxOut), e,
                     FaxDirection::Sent);
  }
}

// The history files of every node, created when missing, and one mail
// section per history file. Nodes that share their files (the mailer
// versions with one set of files for all lines) add it once.
void WriteMailHistories(Console& console, const Settings& settings, RunContext& run,
                        BulletinSet& bulletins) {
  WriteColoured(console, 7, "Processing ");
  WriteColoured(console, 7, settings.MailerIsFrontDoor ? "FrontDoor " : "InterMail ");
  WriteColouredLine(console, 7, "History");
  // The histories of the nodes in order, each once, opened in turn and
  // read together at the end; a stop on the way comes after the histories
  // before it are read.
  MailReadings readings;
  StartMailReadings(readings, settings);
  const auto stopAfterThoseBefore = [&](ErrorCode stop) {
    ReadMailHistories(readings, settings);
    FatalError(console, run, stop);
  };
  std::set<std::string> done;
  for (int node = 1; node <= settings.MailerNodes; ++node) {
    const std::string inbound = MailerFilePath(settings, run, InboundHistory, node);
    const std::string outbound = MailerFilePath(settings, run, OutboundHistory, node);
    if (!FileExists(inbound) && !CreateHistoryFile(inbound, run.Now.Local)) {
      stopAfterThoseBefore(InboundHisShareFailed);
    }
    if (!FileExists(outbound) && !CreateHistoryFile(outbound, run.Now.Local)) {
      stopAfterThoseBefore(OutboundHisShareFailed);
    }
    const struct {
      bool Enabled;
      const std::string& Path;
      MailDirection Direction;
    } histories[] = {{run.InboundMailEnabled, inbound, MailDirection::Inbound},
                     {run.OutboundMailEnabled, outbound, MailDirection::Outbound}};
    for (const auto& history : histories) {
      if (!history.Enabled || !done.insert(UpperCase(history.Path)).second) continue;
      if (AddMailHistory(readings, settings, run, bulletins, history.Path, history.Direction) ==
          MailOutcome::HistoryFail) {
        stopAfterThoseBefore(MailHistoryStop(history.Direction));
      }
    }
  }
  ReadMailHistories(readings, settings);
}

// One import into the last-call file of ImportNode, created when missing.
// A node without files of its own is passed over.
void ImportInto(Console& console, const Settings& settings, RunContext& run, ImportKind kind) {
  if (!ImportNodeHasFiles(settings, run.ImportNode)) return;
  const std::string lastCall = MailerFilePath(settings, run, LastCallFile, run.ImportNode);
  if (!FileExists(lastCall) && !CreateLastCallFile(lastCall)) {
    FatalError(console, run,
               settings.MailerIsInterMail ? LastCallImShareFailed : LastCallFdShareFailed);
  }
  const int stop = ImportStopCode(ImportLastCall(lastCall, kind, settings, run, console), settings);
  if (stop != 0) FatalError(console, run, stop);
}

void ImportCalls(Console& console, const Settings& settings, RunContext& run) {
  if (run.LastCallerCount > 0 && !run.LastCaller.Name.empty()) {
    run.ImportNode = run.LastCaller.Node;
    ImportInto(console, settings, run, ImportCaller);
  }
  if (run.LastFaxCount > 0 && !run.LastFax.FaxRemoteId.empty()) {
    if (settings.MailerNodes == 1) {
      run.ImportNode = 1;
    } else {
      // Otherwise the node of the caller import stays, or 0.
      ParseInteger(GetEnv("TASK"), run.ImportNode);
    }
    ImportInto(console, settings, run, ImportFax);
  }
}

// The removal of the temporaries that runs killed outright left in the
// text-files directory, on a thread of its own once it is started; when
// the bulletins are left before that (a stop, a failure), it is made then.
struct StaleRemoval {
  explicit StaleRemoval(std::string dir) : Dir(std::move(dir)) {}
  ~StaleRemoval() {
    if (Started) return;
    try {
      RemoveStaleStagedFiles(Dir);
    } catch (...) {
      // Left to the next run.
    }
  }
  StaleRemoval(const StaleRemoval&) = delete;
  StaleRemoval& operator=(const StaleRemoval&) = delete;

  std::string Dir;
  bool Started = false;
  Alongside Running;  // ended before the holder is gone
};

void StartStaleRemoval(StaleRemoval& stale) {
  stale.Running = RemoveStaleStagedFilesAlongside(stale.Dir);
  stale.Started = true;
}

// From the emptying of the bulletins to the last bulletin writer, every one staged
// in bulletins. A planned stop on the way puts them in place as they stand
// before it ends the run; a run-time failure leaves them all unplaced.
void WriteBulletins(Console& console, Settings& settings, RunContext& run, BulletinSet& bulletins) {
  StaleRemoval stale{run.TextFilesPath};
  try {
    PrepareFiles(settings, run, bulletins);
    WriteCallers(console, settings, run, bulletins);
    WriteFaxes(console, settings, run, bulletins);
    // Begun once the callers bulletin is written: a long listing of the
    // directory beside that slows both; beside the reading of the
    // histories it costs the run nothing.
    StartStaleRemoval(stale);
    if (settings.MailerSoftware != MailerNone) {
      ReadMailer(console, settings, run);
      WriteMailHistories(console, settings, run, bulletins);
    }
  } catch (const PlannedStop&) {
    // Failing to place them makes the end a run-time failure instead.
    CommitBulletins(bulletins);
    throw;
  }
  CommitBulletins(bulletins);
}

// The usage on the console, a line at a time.
void WriteUsageLines(Console& console) {
  const std::string usage = UsageText();
  std::size_t start = 0;
  while (start < usage.size()) {
    const std::size_t end = usage.find('\n', start);
    WriteColouredWhole(console, 7, std::string_view(usage).substr(start, end - start));
    ConsoleLineEnd(console);
    start = end == std::string::npos ? usage.size() : end + 1;
  }
}

// The whole run up to "All Done"; ends early by throwing.
int RunSequence(Console& console, Settings& settings, RunContext& run,
                const std::vector<std::string>& parameters) {
  run.HomeDir = HomeDirectory();
  run.FaxLogDir = DirectoryText(GetEnv("BGFAX"));
  SetDefaults(settings);
  ReadControlFile(settings, run.HomeDir + "VESPERA.CTL");
  switch (ApplySwitches(settings, parameters)) {
    case SwitchOutcome::Help: ShowHelp(console); return 0;
    case SwitchOutcome::Usage: WriteUsageLines(console); return 0;
    case SwitchOutcome::Version: WriteColouredLine(console, 7, VersionLine("vespera")); return 0;
    case SwitchOutcome::Run: break;
  }
  SwitchOffUnnamedEmulations(settings);
  ShowBanner(console);
  ReportIgnoredOptions(console, parameters);

  CheckSomethingToProduce(console, settings, run);
  ReadRemoteAccess(console, run);
  // One run at a time, from here to the end of the imports.
  RunLock lock;
  if (!LockRunDirectory(lock, run.TextFilesPath, RunLockWait)) {
    FatalError(console, run, RunInProgress);
  }
  {
    BulletinSet bulletins;
    WriteBulletins(console, settings, run, bulletins);
  }
  if (settings.MailerSoftware != MailerNone) ImportCalls(console, settings, run);

  WriteColouredLine(console, 7, "All Done");
  EndConsoleScreen(console, ScreenRows, EndOfRunRow);
  return 0;
}

// The run with its lines on the console; the exit code.
int RunOnConsole(Console& console, const std::vector<std::string>& parameters) {
  Settings settings;
  RunContext run;
  int code = 0;
  try {
    code = RunSequence(console, settings, run, parameters);
  } catch (...) {
    try {
      code = ExitCodeOfFailure(console, std::current_exception());
    } catch (...) {
      // Not even the report could be written: the end is still a failure.
      code = RunErrorExitCode;
    }
  }
  FinishConsole(console);
  return code;
}

// The descriptor of standard output, the terminal the screen is shown on.
constexpr int StandardOutput = 1;

// The answers written as plain lines on any output, before anything is read.
bool AnsweredAtOnce(const std::vector<std::string>& parameters) {
  const SwitchOutcome outcome = SwitchOutcomeOf(parameters);
  return outcome == SwitchOutcome::Version || outcome == SwitchOutcome::Usage;
}

// Written as plain lines on any output: the answers and the check's report.
bool AnsweredInPlainLines(const std::vector<std::string>& parameters) {
  return AnsweredAtOnce(parameters) || AsksForCheck(parameters);
}

// The version line or the usage alone; a failed write is a failure of the
// run.
int WriteAnswer(std::ostream& progress, const std::vector<std::string>& parameters) {
  if (SwitchOutcomeOf(parameters) == SwitchOutcome::Usage) {
    progress << UsageText() << std::flush;
  } else {
    progress << VersionLine("vespera") << '\n' << std::flush;
  }
  return progress ? 0 : RunErrorExitCode;
}

}  // namespace

// The empty file replaces the old one whole when the set is committed: a
// BBS node reading last run's bulletin until then reads it to its end.
void EmptyBulletinFile(BulletinSet& bulletins, const std::string& directory,
                       const std::string& name) {
  if (name.empty()) return;
  EmptyBulletin(bulletins, directory + name);
}

int RunGenerator(const std::vector<std::string>& parameters, std::ostream& progress,
                 std::ostream& errors) {
  if (AnsweredAtOnce(parameters)) return WriteAnswer(progress, parameters);
  if (AsksForCheck(parameters)) return RunCheck(parameters, progress, errors);
  Console console = PlainConsole(progress, errors);
  return RunOnConsole(console, parameters);
}

int RunGeneratorOnScreen(const std::vector<std::string>& parameters, TerminalCaps caps) {
  ScreenGrid screen;
  VideoSetup(screen);
  // Held until the run has ended: the screen then stays as drawn, with the
  // cursor where the run left it.
  TerminalScreen terminal(StandardOutput, std::move(caps), ScreenMode::InPlace);
  // Painted again at once when the terminal is resized or the run
  // continued after a stop, also while the run is busy between two lines.
  const ScreenWatch watch(terminal);
  Console console = ScreenConsole(screen, &terminal);
  return RunOnConsole(console, parameters);
}

int RunGeneratorOnStandardOutput(const std::vector<std::string>& parameters, std::ostream& progress,
                                 std::ostream& errors) {
  if (!AnsweredInPlainLines(parameters) && StdoutIsFullScreenTerminal()) {
    if (std::optional<TerminalCaps> caps = TerminalCapsFromEnvironment()) {
      return RunGeneratorOnScreen(parameters, std::move(*caps));
    }
  }
  return RunGenerator(parameters, progress, errors);
}
