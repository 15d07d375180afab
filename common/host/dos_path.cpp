/*
 * Turns a DOS-form text into a request for the path walk and reports where the walk got to. The
 * text is split at its separators, a drive letter is swapped for the host directory its
 * environment variable names, and the components are walked with letter case folded.
 * ResolveDosPath and ResolveDosFile both go through WalkDosPath; one keeps the path as a text, the
 * other keeps the whole walk and adds a DOS error.
 */
#include "common/host/dos_path.h"

#include <string_view>
#include <vector>

#include "common/host/environment.h"
#include "common/letter_case.h"
#include "common/run_error.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string_view> Components(std::string_view text) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  // The loop runs one past the last character so that the end closes the final component; the
  // views point into text, which must outlive them.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || IsSeparator(text[i])) {
      if (i > start) components.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return components;
}

// The components of a path on a mapped drive without the ".." that would
// climb above the drive's root: DOS stays at the root there. The others
// keep their host meaning.
std::vector<std::string_view> WithinTheDrive(std::vector<std::string_view> components) {
  std::size_t kept = 0;
  std::size_t depth = 0;
  for (const std::string_view component : components) {
    if (component == "..") {
      // For RA, "..", "..", RA the depth goes 1, 0, and the second ".." is dropped, leaving RA,
      // "..", RA.
      if (depth == 0) continue;
      --depth;
    } else if (component != ".") {
      ++depth;
    }
    components[kept] = component;
    ++kept;
  }
  components.resize(kept);
  return components;
}

}  // namespace

bool EndsInSeparator(const std::string& path) {
  return !path.empty() && IsSeparator(path.back());
}

WalkedPath WalkDosPath(const std::string& dosPath) {
  WalkedPath walked;
  if (dosPath.empty()) return walked;

  WalkRequest request;
  request.FoldNames = true;
  std::string_view rest = dosPath;
  const char first = UpperChar(dosPath[0]);
  const bool onDrive = dosPath.size() >= 2 && dosPath[1] == ':' && first >= 'A' && first <= 'Z';
  if (onDrive) {
    request.Start = GetEnv(std::string("VESPERA_DRIVE_") + first);
    if (request.Start.empty()) {
      walked.DriveAbsent = true;
      return walked;
    }
    request.StartIsDrive = true;
    // "C:RA" and "C:\RA" both start at the drive's root, since a leading separator adds no
    // component.
    rest.remove_prefix(2);
  } else if (IsSeparator(dosPath[0])) {
    request.Start = "/";
  }
  request.Components = onDrive ? WithinTheDrive(Components(rest)) : Components(rest);
  return Walk(request);
}

ResolvedPath ResolveDosPath(const std::string& dosPath) {
  const WalkedPath walked = WalkDosPath(dosPath);
  ResolvedPath result;
  result.HostPath = walked.HostPath;
  result.DriveAbsent = walked.DriveAbsent;
  result.DirectoryMissing = walked.DirectoryMissing;
  return result;
}

ResolvedFile ResolveDosFile(const std::string& dosPath) {
  ResolvedFile file;
  if (dosPath.empty()) {
    file.DosError = DosError::FileNotFound;
    return file;
  }
  file.Walk = WalkDosPath(dosPath);
  const WalkedPath& walked = file.Walk;
  // A link that may not be followed is named by the open.
  if (walked.Refused) return file;
  // Tested before the trailing separator, so "C:\NONE\X\" without NONE gives PathNotFound, not
  // FileNotFound.
  if (walked.DriveAbsent || walked.DirectoryMissing) {
    file.DosError = DosError::PathNotFound;
  } else if (EndsInSeparator(dosPath)) {
    const bool isDirectory = walked.Exists && walked.Status.IsDirectory;
    file.DosError = isDirectory ? DosError::AccessDenied : DosError::FileNotFound;
  }
  return file;
}
