/*
 * Turns a DOS path into what a message can show: the resolver's answer goes through
 * AbsoluteHostPath, unless the drive is absent, when just its letter comes back. The texts about
 * drives are built apart from that, from a letter the caller passes in. No state is kept here
 * between calls; the environment and the current directory decide the results.
 */
#include "common/host/shown_path.h"

#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "common/host/dos_path.h"
#include "common/host/environment.h"
#include "common/host/host_path.h"
#include "common/letter_case.h"

namespace {

// The current directory; empty when it cannot be told.
std::string CurrentDirectory() {
  std::vector<char> buffer(256);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
    // A path too long for the buffer gives ERANGE and is tried again with 512, then 1024 bytes and
    // so on; another error ends the search.
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

char DriveLetter(const std::string& dosPath) {
  return dosPath.empty() ? '\0' : UpperChar(dosPath[0]);
}

}  // namespace

std::string AbsoluteHostPath(const std::string& hostPath) {
  if (hostPath.empty() || hostPath.front() == '/') return hostPath;
  const std::string current = CurrentDirectory();
  if (current.empty()) return hostPath;
  if (hostPath == ".") return current;
  // One leading "./" is dropped, so "./x" under /w becomes /w/x; "../x" is passed on with its
  // dots.
  const std::string relative = hostPath.starts_with("./") ? hostPath.substr(2) : hostPath;
  return JoinPath(current, relative);
}

ShownPath ShowDosPath(const std::string& dosPath) {
  const ResolvedPath resolved = ResolveDosPath(dosPath);
  ShownPath shown;
  if (resolved.DriveAbsent) {
    shown.UnmappedDrive = DriveLetter(dosPath);
    return shown;
  }
  shown.HostPath = AbsoluteHostPath(resolved.HostPath);
  return shown;
}

std::string UnmappedDriveText(char drive) {
  const std::string letter(1, drive);
  return "Drive " + letter + ": is not mapped (set VESPERA_DRIVE_" + letter + ")";
}

std::string LowerCaseDriveNote(char drive) {
  if (drive < 'A' || drive > 'Z') return {};
  const std::string upper = "VESPERA_DRIVE_" + std::string(1, drive);
  const std::string lower = "VESPERA_DRIVE_" + std::string(1, LowerChar(drive));
  // A variable set to nothing counts as unset, in either letter case.
  if (!GetEnv(upper).empty() || GetEnv(lower).empty()) return {};
  return lower + " is set, but drive letters are upper case: set " + upper;
}

std::vector<std::string> LowerCaseDriveNotes() {
  std::vector<std::string> notes;
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    std::string note = LowerCaseDriveNote(drive);
    if (!note.empty()) notes.push_back(std::move(note));
  }
  return notes;
}
