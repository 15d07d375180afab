#include "generator/run_sequence.h"

#include <chrono>
#include <exception>
#include <string_view>

#include "common/host/control_dir.h"
#include "common/host/kept_directories.h"
#include "common/host/run_lock.h"
#include "common/version_line.h"
#include "generator/banner.h"
#include "generator/bulletin_pass.h"
#include "generator/call_imports.h"
#include "generator/fatal_error.h"
#include "generator/help_screen.h"
#include "generator/ra_files.h"
#include "generator/run_as.h"
#include "generator/run_setup.h"
#include "generator/run_time_report.h"
#include "generator/run_warnings.h"
#include "generator/usage_text.h"

namespace {

// How long a run waits for another run to end before it stops.
constexpr std::chrono::milliseconds RunLockWait{60000};

// The usage on the console, a line at a time.
void WriteUsageLines(Console& console) {
  const std::string usage = UsageText();
  std::size_t start = 0;
  while (start < usage.size()) {
    const std::size_t end = usage.find('\n', start);
    WriteColouredWhole(console, 7, std::string_view(usage).substr(start, end - start));
    ConsoleLineEnd(console);
    // A last line without a newline is still written: for "ab\ncd" the second search finds
    // nothing, substr stops at the end of the text, and start becomes 5, which ends the loop.
    start = end == std::string::npos ? usage.size() : end + 1;
  }
}

}  // namespace

int RunSequence(Console& console, Settings& settings, RunContext& run, const std::vector<std::string>& parameters) {
  run.HomeDir = ControlDirectoryFor(run.Env.Vespera);
  run.FaxLogDir = DirectoryText(run.Env.Bgfax);
  SetDefaults(settings);
  ControlFileMistakes mistakes;
  // The help screen, the usage and the version read nothing, whoever runs.
  if (SwitchOutcomeOf(parameters) == SwitchOutcome::Run) {
    if (!BecomeTheRunsUser(run)) {
      ShowBanner(console);
      ReportIgnoredOptions(console, parameters);
      FatalError(console, run, RunUserFailed);
    }
    // Read once: the settings and what is wrong with the file together.
    mistakes = ReadControlFileOfRun(settings, ControlFileIn(run.HomeDir));
  }
  switch (ApplySwitches(settings, parameters)) {
    case SwitchOutcome::Help: ShowHelp(console); return 0;
    case SwitchOutcome::Usage: WriteUsageLines(console); return 0;
    case SwitchOutcome::Version: WriteColouredLine(console, 7, VersionLine("vespera")); return 0;
    case SwitchOutcome::Run: break;
  }
  SwitchOffUnnamedEmulations(settings);
  ShowBanner(console);
  ReportIgnoredOptions(console, parameters);
  WarnOfSetup(console, mistakes);

  CheckSomethingToProduce(console, settings, run);
  ReadRemoteAccess(console, run);
  // One run at a time, from here to the end of the imports.
  RunLock lock;
  const LockOutcome locked = LockRunDirectory(lock, run.TextFilesPath, RunLockWait);
  if (locked.State == LockState::Busy) FatalError(console, run, RunInProgress);
  WarnOfLock(console, locked);
  {
    BulletinSet bulletins;
    WriteBulletins(console, settings, run, bulletins);
  }
  if (settings.MailerSoftware != MailerNone) ImportCalls(console, settings, run);

  WriteColouredLine(console, 7, "All Done");
  EndConsoleScreen(console, ScreenRows, EndOfRunRow);
  return 0;
}

int RunOnConsole(Console& console, const RunEnvironment& env,
                 const std::vector<std::string>& parameters) {
  Settings settings;
  RunContext run;
  run.Env = env;
  // The directories on the run's paths are walked once for the run, and
  // let go at its end.
  const KeptDirectories kept;
  int code = 0;
  try {
    code = RunSequence(console, settings, run, parameters);
  } catch (...) {
    code = ExitCodeOfFailure(console, std::current_exception());
  }
  FinishConsole(console);
  return code;
}
