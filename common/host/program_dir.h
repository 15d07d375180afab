#pragma once
// Where the running program is, and the directory that VESPERA names
// instead (common/host/control_dir.h decides from them where VESPERA.CTL
// lives).

#include <string>

struct ProgramLocation {
  std::string ProgramPath;  // full path of the program file
  std::string ProgramDir;   // its directory, upper case, ending in a separator
  std::string ProgramName;  // file name without extension, at most 8
  std::string ProgramExt;   // extension with its dot, at most 4
};

// Splits a full program path at its last "\", "/" or ":" and its last dot
// after that. The directory is upper-cased and keeps its separator. Paths
// are never cut; only the name (8) and the extension (4) are.
ProgramLocation SplitProgramPath(const std::string& programPath);

// The running program's location (/proc/self/exe). When the environment
// variable VESPERA is set and not empty, ProgramDir is that directory
// instead, upper-cased and ending in a separator.
ProgramLocation LocateProgram();

// The directory that VESPERA's value names, as ProgramDir has it: upper
// case, ending in a separator.
std::string ChosenProgramDir(const std::string& vespera);

// LocateProgram().ProgramDir.
std::string GetProgramDir();
