#pragma once
// Where both programs look for the control file VESPERA.CTL, and where the
// utility saves it:
// - the directory that the environment variable VESPERA names, when it is
//   set and not empty;
// - otherwise, for a program run from the build tree it was built in, the
//   program's own directory;
// - otherwise, for an installed program, the directory fixed when the build
//   was configured: <sysconfdir>/vespera, which is /usr/local/etc/vespera
//   under the default prefix and /etc/vespera under the prefix /usr.
// Each answer ends in a separator. VESPERA's directory is upper-cased, as it
// always was (the path resolver finds it whatever its letter case); the
// other two are spelt as the host names them, so that a message naming
// them names them as they are. No answer is ever cut, whatever its length:
// the control file is never looked for (or saved) anywhere else.

#include <string>

// VESPERA.CTL in a directory that ends in a separator (as every answer
// below does), the directory kept whole.
std::string ControlFileIn(const std::string& directory);

// The directory of VESPERA.CTL for this run.
std::string ControlDirectory();

// The same for a run whose VESPERA has the value `vespera` (empty: not
// set), read by the caller.
std::string ControlDirectoryFor(const std::string& vespera);

// The directory of VESPERA.CTL when VESPERA is not set.
std::string DefaultControlDirectory();

// The directory fixed when the build was configured, ending in "/".
std::string ConfiguredControlDirectory();

// True when the running program file lies in the top directory of the build
// tree it was built in (the same directory on the host, however named).
bool RunsFromBuildTree();
