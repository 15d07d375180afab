#include "utility/terminal_run.h"

#include <optional>

#include "common/host/keys.h"
#include "common/host/terminal.h"
#include "common/host/terminal_paint.h"
#include "common/run_error.h"
#include "utility/program.h"
#include "utility/terminal_keys.h"

namespace {

std::string TerminalProblem(int inFd, int outFd) {
  const std::optional<TerminalSize> out = TerminalSizeOf(outFd);
  if (!out || !TerminalSizeOf(inFd)) {
    return "vescfg: needs a terminal: its standard input and output must both be one";
  }
  if (out->Columns < LeastTerminalColumns || out->Rows < LeastTerminalRows) {
    return "vescfg: needs a terminal of at least 80 columns and 24 rows; this one has " +
           std::to_string(out->Columns) + " columns and " + std::to_string(out->Rows) + " rows";
  }
  return std::string();
}

}  // namespace

int RunUtilityOnTerminal(int inFd, int outFd, std::ostream& errors) {
  std::string problem = TerminalProblem(inFd, outFd);
  const std::optional<TerminalCaps> caps = TerminalCapsFromEnvironment();
  if (problem.empty() && !caps) {
    problem = "vescfg: needs a terminal that can place its cursor anywhere; TERM names none";
  }
  if (!problem.empty()) {
    errors << problem << '\n';
    return NoTerminalExitCode;
  }
  UtilityRun run;
  int code = 0;
  // The keyboard first, the screen second: the alternate screen is shown
  // only while the keyboard is raw and the program cannot be suspended,
  // and at the end (and on a signal) it is given back before the mode, so
  // that a suspend typed as the program ends finds the terminal whole.
  RawKeyboard keyboard(inFd);
  {
    TerminalScreen terminal(outFd, *caps, ScreenMode::Alternate);
    run.Ui.Keys.Next = TerminalKeyboardSource(inFd, terminal, run.Ui.Screen);
    code = RunUtility(run, UtilityHomeDir());
  }
  // What stays on view is written while the keyboard is still raw, before
  // the mode brings flow control back: a Ctrl+S that arrives as the program
  // ends (keys typed on past the last one) is a plain key until then, and
  // dropped with the mode, so it never stops these writes.
  if (run.Failure) {
    // The box has gone with the alternate screen; the report stays on view.
    const RunErrorLines report = RunErrorReportLines(run.Failure->Code, run.Failure->Location);
    errors << report.Runtime << '\n' << report.Description << '\n';
    const std::string file = RunErrorFileLine(*run.Failure);
    if (!file.empty()) errors << file << '\n';
    errors.flush();
    return code;
  }
  WriteToTerminal(outFd, GridTextBytes(*caps, run.Ui.Screen));
  return code;
}
