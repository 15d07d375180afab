// vespera: the bulletin generator. Runs unattended; its exit code is its
// report (0 done, a planned stop's ErrorCode, 255 after a run-time failure).
#include <iostream>
#include <string>
#include <vector>

#include "common/host/program_signals.h"
#include "generator/program_run.h"

int main(int argc, char** argv) {
  // A reader of the progress lines that goes away (a pipe under cron)
  // leaves the run to finish its work and report it in its exit code.
  EndProgramOnSignals(BrokenPipeWrites::Fail);
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
  return RunGeneratorOnStandardOutput(parameters, std::cout, std::cerr);
}
