#include "common/host/control_dir.h"

#include <sys/stat.h>

#include "common/host/environment.h"
#include "common/host/host_path.h"
#include "common/host/program_dir.h"

#ifndef VESPERA_CONFIGURED_CONTROL_DIR
#error "VESPERA_CONFIGURED_CONTROL_DIR is set by the build"
#endif
#ifndef VESPERA_BUILD_TREE
#error "VESPERA_BUILD_TREE is set by the build"
#endif

namespace {

// Both name one directory on the host: the same device and inode.
bool SameDirectory(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  if (a.empty() || b.empty()) return false;
  if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return false;
  return S_ISDIR(first.st_mode) && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

std::string ControlFileIn(const std::string& directory) {
  return directory + "VESPERA.CTL";
}

std::string ConfiguredControlDirectory() { return WithSlash(VESPERA_CONFIGURED_CONTROL_DIR); }

// The directory of the running program file, as the host names it, ending
// in "/"; empty when unknown.
std::string ProgramFileDirectory() {
  const std::string program = LocateProgram().ProgramPath;
  return program.substr(0, program.size() - LastName(program).size());
}

bool RunsFromBuildTree() { return SameDirectory(ProgramFileDirectory(), VESPERA_BUILD_TREE); }

std::string DefaultControlDirectory() {
  return RunsFromBuildTree() ? ProgramFileDirectory() : ConfiguredControlDirectory();
}

std::string ControlDirectory() { return ControlDirectoryFor(GetEnv("VESPERA")); }

std::string ControlDirectoryFor(const std::string& vespera) {
  if (!vespera.empty()) return ChosenProgramDir(vespera);
  return DefaultControlDirectory();
}
