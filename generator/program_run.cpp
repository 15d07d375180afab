#include "generator/program_run.h"

#include <exception>
#include <optional>
#include <utility>

#include "common/host/terminal.h"
#include "common/run_error.h"
#include "common/version_line.h"
#include "generator/banner.h"
#include "generator/run_check.h"
#include "generator/run_sequence.h"
#include "generator/run_time_report.h"
#include "generator/switches.h"
#include "generator/usage_text.h"

namespace {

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

// The run on the screen the terminal shows.
int RunOnTerminal(Console& console, TerminalScreen& terminal,
                  const std::vector<std::string>& parameters) {
  // Painted again at once when the terminal is resized or the run
  // continued after a stop, also while the run is busy between two lines.
  // A thread that cannot be started for it is a run-time failure.
  try {
    terminal.RepaintAtOnce();
  } catch (...) {
    const int code = ExitCodeOfFailure(console, std::current_exception());
    FinishConsole(console);
    return code;
  }
  return RunOnConsole(console, ReadRunEnvironment(), parameters);
}

}  // namespace

int RunGenerator(const std::vector<std::string>& parameters, std::ostream& progress,
                 std::ostream& errors) {
  if (AnsweredAtOnce(parameters)) return WriteAnswer(progress, parameters);
  if (AsksForCheck(parameters)) return RunCheck(parameters, progress, errors);
  Console console = PlainConsole(progress, errors);
  return RunOnConsole(console, ReadRunEnvironment(), parameters);
}

int RunGeneratorOnScreen(const std::vector<std::string>& parameters, TerminalCaps caps,
                         std::ostream& errors) {
  ScreenGrid screen;
  VideoSetup(screen);
  Console console = ScreenConsole(screen, nullptr);
  int code = 0;
  {
    // Held until the run has ended: the screen then stays as drawn, with
    // the cursor where the run left it.
    TerminalScreen terminal(StandardOutput, std::move(caps), ScreenMode::InPlace);
    console.Terminal = &terminal;
    code = RunOnTerminal(console, terminal, parameters);
    console.Terminal = nullptr;
  }
  // Below the banner, where the shell's prompt comes up.
  WriteHeldWarnings(console, errors);
  return code;
}

int RunGeneratorOnStandardOutput(const std::vector<std::string>& parameters, std::ostream& progress,
                                 std::ostream& errors) {
  if (!AnsweredInPlainLines(parameters) && StdoutIsFullScreenTerminal()) {
    if (std::optional<TerminalCaps> caps = TerminalCapsFromEnvironment()) {
      return RunGeneratorOnScreen(parameters, std::move(*caps), errors);
    }
  }
  return RunGenerator(parameters, progress, errors);
}
