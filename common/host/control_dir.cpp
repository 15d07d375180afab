#include "common/host/control_dir.h"

#include "common/host/environment.h"
#include "common/host/host_path.h"
#include "common/host/path_walk.h"
#include "common/host/program_dir.h"

#ifndef VESPERA_CONFIGURED_CONTROL_DIR
#error "VESPERA_CONFIGURED_CONTROL_DIR is set by the build"
#endif
#ifndef VESPERA_BUILD_TREE
#error "VESPERA_BUILD_TREE is set by the build"
#endif

namespace {

// Both name one directory on the host (the same device and inode), each
// reached by a walk that follows only trusted links.
bool SameDirectory(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  const WalkedPath first = WalkHostPath(a);
  const WalkedPath second = WalkHostPath(b);
  if (!Reached(first) || !Reached(second) || !first.Exists || !second.Exists) return false;
  return first.Status.IsDirectory && first.Status.Device == second.Status.Device &&
         first.Status.Inode == second.Status.Inode;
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
