// vespera: the bulletin generator. Runs unattended; its exit code is its
// report (0 done, a planned stop's ErrorCode, 255 after a run-time failure).
#include <iostream>
#include <string>
#include <vector>

#include "generator/program_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
  return RunGeneratorOnStandardOutput(parameters, std::cout, std::cerr);
}
