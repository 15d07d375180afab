#pragma once
// The answer to --help: the Unix usage of the generator, for a sysop at a
// shell prompt (the DOS help screen of the switches stays with -? and
// -HELP, generator/help_screen.h). It names the switches, --check,
// --help and --version, the environment variables, the files, the exit
// status and the manual pages, and the directory in which VESPERA.CTL is
// looked for without VESPERA (common/host/control_dir.h).
#include <string>

// The whole text, each line ended by a line feed, none wider than 79
// columns (a host directory longer than the line is not cut).
std::string UsageText();
