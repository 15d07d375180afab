#include "common/host/program_dir.h"

#include <unistd.h>

#include <vector>

#include "common/host/environment.h"
#include "common/letter_case.h"

namespace {

// A directory text in the form every directory of the programs has: upper
// case, ending in "\" unless it already ends in a separator or a drive colon.
std::string DirectoryForm(const std::string& dir) {
  std::string text = UpperLetters(dir);
  if (!text.empty() && text.back() != '\\' && text.back() != '/' && text.back() != ':') {
    text += '\\';
  }
  return text;
}

// The running program file, as the host names it; empty when unknown.
std::string ExecutablePath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::string();
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

ProgramLocation SplitProgramPath(const std::string& programPath) {
  ProgramLocation location;
  location.ProgramPath = programPath;
  const std::size_t split = programPath.find_last_of("\\/:");
  const std::size_t nameStart = split == std::string::npos ? 0 : split + 1;
  location.ProgramDir = UpperLetters(programPath.substr(0, nameStart));
  const std::string file = programPath.substr(nameStart);
  const std::size_t dot = file.find_last_of('.');
  location.ProgramName = file.substr(0, dot).substr(0, 8);
  if (dot != std::string::npos) location.ProgramExt = file.substr(dot).substr(0, 4);
  return location;
}

ProgramLocation LocateProgram() {
  ProgramLocation location = SplitProgramPath(ExecutablePath());
  const std::string chosen = GetEnv("VESPERA");
  if (!chosen.empty()) location.ProgramDir = DirectoryForm(chosen);
  return location;
}

std::string ChosenProgramDir(const std::string& vespera) { return DirectoryForm(vespera); }

std::string GetProgramDir() { return LocateProgram().ProgramDir; }
