#include "common/host/dos_path.h"

#include <sys/stat.h>

#include <string_view>
#include <vector>

#include "common/host/directory_cache.h"
#include "common/host/environment.h"
#include "common/host/host_path.h"
#include "common/letter_case.h"
#include "common/run_error.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string_view> Components(std::string_view text) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || IsSeparator(text[i])) {
      if (i > start) components.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return components;
}

bool IsDots(std::string_view component) { return component == "." || component == ".."; }

// The components of a path on a mapped drive without the ".." that would
// climb above the drive's root: DOS stays at the root there. The others
// keep their host meaning.
std::vector<std::string_view> WithinTheDrive(std::vector<std::string_view> components) {
  std::size_t kept = 0;
  std::size_t depth = 0;
  for (const std::string_view component : components) {
    if (component == "..") {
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

// True when the host has an entry at the path (a link not followed).
bool EntryThere(const std::string& hostPath) {
  struct stat info {};
  return lstat(hostPath.c_str(), &info) == 0;
}

// The host path of the first count components after host, each as given.
std::string Spelled(const std::string& host, const std::vector<std::string_view>& components,
                    std::size_t count) {
  std::string path = host;
  for (std::size_t i = 0; i < count; ++i) path = JoinPath(path, components[i]);
  return path;
}

}  // namespace

bool EndsInSeparator(const std::string& path) {
  return !path.empty() && IsSeparator(path.back());
}

ResolvedPath ResolveDosPath(const std::string& dosPath) {
  ResolvedPath result;
  if (dosPath.empty()) return result;

  std::string host;
  std::string_view rest = dosPath;
  const char first = UpperChar(dosPath[0]);
  const bool onDrive = dosPath.size() >= 2 && dosPath[1] == ':' && first >= 'A' && first <= 'Z';
  if (onDrive) {
    host = GetEnv(std::string("VESPERA_DRIVE_") + first);
    if (host.empty()) {
      result.DriveAbsent = true;
      return result;
    }
    rest.remove_prefix(2);
  } else if (IsSeparator(dosPath[0])) {
    host = "/";
  }

  const std::vector<std::string_view> components =
      onDrive ? WithinTheDrive(Components(rest)) : Components(rest);
  if (components.empty()) {
    result.HostPath = host.empty() ? "." : host;
    return result;
  }

  // An entry at the text as spelled is the byte-equal entry of every
  // component, which the lookup would take: the usual case costs one look.
  std::string spelled = Spelled(host, components, components.size());
  if (EntryThere(spelled)) {
    result.HostPath = std::move(spelled);
    return result;
  }
  // A directory spelled as stored (a file still to be created in it): only
  // its last component is looked up.
  std::size_t next = 0;
  if (components.size() > 1) {
    std::string directory = Spelled(host, components, components.size() - 1);
    if (EntryThere(directory)) {
      host = std::move(directory);
      next = components.size() - 1;
    }
  }
  // While every component so far is as given, the last one is known not
  // to be there as spelled.
  bool asSpelled = true;
  for (std::size_t i = next; i < components.size(); ++i) {
    const std::string_view component = components[i];
    const bool last = i + 1 == components.size();
    if (IsDots(component) || result.DirectoryMissing) {
      host = JoinPath(host, component);
      continue;
    }
    if (!(last && asSpelled)) {
      std::string candidate = JoinPath(host, component);
      if (EntryThere(candidate)) {
        host = std::move(candidate);
        continue;
      }
    }
    // The directory is listed (once for the run, common/host/directory_cache.h).
    // An unreadable directory may still be searchable: the name is then
    // tried as given.
    const EntryLookup lookup = LookUpEntry(host.empty() ? "." : host, component);
    if (lookup.Entry && *lookup.Entry != component) asSpelled = false;
    host = JoinPath(host, lookup.Entry ? *lookup.Entry : component);
    if (lookup.Absent || (lookup.Listed && !lookup.Entry && !last)) {
      result.DirectoryMissing = true;
    }
  }
  result.HostPath = std::move(host);
  return result;
}

bool LeadsToTheHost(const ResolvedPath& resolved) {
  return !resolved.DriveAbsent && !resolved.DirectoryMissing && !resolved.HostPath.empty();
}

ResolvedFile ResolveDosFile(const std::string& dosPath) {
  ResolvedFile file;
  if (dosPath.empty()) {
    file.DosError = DosError::FileNotFound;
    return file;
  }
  const ResolvedPath resolved = ResolveDosPath(dosPath);
  file.HostPath = resolved.HostPath;
  if (!LeadsToTheHost(resolved)) {
    file.DosError = DosError::PathNotFound;
  } else if (EndsInSeparator(dosPath)) {
    struct stat info {};
    const bool isDirectory = stat(file.HostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    file.DosError = isDirectory ? DosError::AccessDenied : DosError::FileNotFound;
  }
  return file;
}
