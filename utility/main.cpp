// vescfg: the full-screen editor of the control file VESPERA.CTL. It runs on
// the terminal of its standard input and output; besides --help and
// --version it takes no arguments.
#include <iostream>
#include <string>
#include <vector>

#include "common/host/program_signals.h"
#include "common/run_error.h"
#include "common/version_line.h"
#include "utility/command_line.h"
#include "utility/terminal_run.h"

namespace {

// A text on standard output; a failed write ends as a run-time failure.
int Answer(const std::string& text) {
  std::cout << text << std::flush;
  return std::cout ? 0 : RunErrorExitCode;
}

}  // namespace

int main(int argc, char** argv) {
  EndProgramOnSignals();
  switch (UtilityRequestOf(std::vector<std::string>(argv + 1, argv + argc))) {
    case UtilityRequest::Help: return Answer(UtilityUsage());
    case UtilityRequest::Version: return Answer(VersionLine("vescfg") + "\n");
    case UtilityRequest::Edit: break;
  }
  return RunUtilityOnTerminal(0, 1, std::cerr);
}
