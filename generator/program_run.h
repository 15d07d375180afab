#pragma once
// The generator's ways onto its outputs: the plain lines of two streams, or
// the 80 x 25 screen on a terminal, chosen by what standard output is; the
// version line, the usage and the check's report are written before any
// run is begun (generator/run_sequence.h has the run itself).
#include <ostream>
#include <string>
#include <vector>

#include "common/host/terminal_caps.h"

// The whole run with the given parameters (without the program name),
// console lines on the two streams. Returns the exit code. When the
// parameters ask for the version, its line "vespera v0.29" is all that is
// written (on the progress stream), before anything is read; so is the
// usage (generator/usage_text.h) when they ask for it. With --check the
// check is made instead of the run (generator/run_check.h). A parameter that is
// no switch is reported on the error stream once the run has begun
// (ReportIgnoredOptions), and the run goes on.
int RunGenerator(const std::vector<std::string>& parameters, std::ostream& progress,
                 std::ostream& errors);

// The whole run on the 80 x 25 screen shown on standard output, a terminal
// with these sequences: the banner, the progress lines in its message box,
// the screen left as drawn at the end; painted again whole at once after a
// resize or a continue (TerminalScreen::RepaintAtOnce, common/host/terminal.h).
// The run's warnings are written on the error stream once the screen has
// ended (generator/console.h). Returns the exit code.
int RunGeneratorOnScreen(const std::vector<std::string>& parameters, TerminalCaps caps,
                         std::ostream& errors);

// The program's run: on the screen when standard output is a terminal of at
// least 80 x 25 that can place its cursor, otherwise plain lines on the two
// streams, without a single escape byte. The version line, the usage and
// the check's report are plain lines on any output.
int RunGeneratorOnStandardOutput(const std::vector<std::string>& parameters, std::ostream& progress,
                                 std::ostream& errors);
