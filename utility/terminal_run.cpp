#include "utility/terminal_run.h"

#include <optional>

#include "common/cp437.h"
#include "common/host/ending_actions.h"
#include "common/host/terminal.h"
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

std::string PlainScreenBytes(const TerminalCaps& caps, const ScreenGrid& screen) {
  std::string out = caps.Reset + caps.Clear;
  for (int row = 1; row <= ScreenRows; ++row) {
    std::string text;
    for (int column = 1; column <= ScreenColumns; ++column) {
      text.push_back(static_cast<char>(ReadCell(screen, column, row).Char));
    }
    const std::size_t end = text.find_last_not_of(std::string_view(" \0", 2));
    if (end == std::string::npos) continue;
    const std::size_t start = text.find_first_not_of(std::string_view(" \0", 2));
    const int first = CellIndex(static_cast<int>(start) + 1, row);
    if (static_cast<std::size_t>(first) < caps.CursorTo.size()) {
      out += caps.CursorTo[static_cast<std::size_t>(first)];
    }
    out += Cp437ToUtf8(text.substr(start, end - start + 1));
  }
  const int cursor = CellIndex(screen.CursorColumn, screen.CursorRow);
  if (cursor >= 0 && static_cast<std::size_t>(cursor) < caps.CursorTo.size()) {
    out += caps.CursorTo[static_cast<std::size_t>(cursor)];
  }
  out += CursorVisible(screen) ? caps.ShowCursor : caps.HideCursor;
  return out;
}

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
  EndProgramOnSignals();
  UtilityRun run;
  int code = 0;
  {
    // The keyboard first, the screen second: the alternate screen is shown
    // only while the keyboard is raw and the program cannot be suspended,
    // and at the end (and on a signal) it is given back before the mode, so
    // that a suspend typed as the program ends finds the terminal whole.
    RawKeyboard keyboard(inFd);
    TerminalScreen terminal(outFd, *caps, ScreenMode::Alternate);
    run.Ui.Keys.Next = TerminalKeyboardSource(inFd, terminal, run.Ui.Screen);
    code = RunUtility(run, UtilityHomeDir());
  }
  if (run.Failure) {
    // The box has gone with the alternate screen; the report stays on view.
    const RunErrorLines report = RunErrorReportLines(run.Failure->Code, run.Failure->Location);
    errors << report.Runtime << '\n' << report.Description << '\n';
    const std::string file = RunErrorFileLine(*run.Failure);
    if (!file.empty()) errors << file << '\n';
    return code;
  }
  WriteToTerminal(outFd, PlainScreenBytes(*caps, run.Ui.Screen));
  return code;
}
