#include "common/host/dos_path.h"

#include <dirent.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "common/host/directory_listing.h"
#include "common/host/environment.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char FoldLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool FoldedEqual(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldLetter(a[i]) != FoldLetter(b[i])) return false;
  }
  return true;
}

std::vector<std::string> Components(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : text) {
    if (IsSeparator(c)) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

struct Lookup {
  bool Listed = false;               // the directory could be read
  bool Absent = false;               // the directory does not exist
  std::optional<std::string> Entry;  // the entry found in it
};

// The entry of directory dir that the component names: the byte-equal one,
// else the first in byte order that is equal with A-Z folded.
Lookup FindEntry(const std::string& dir, const std::string& name) {
  DirectoryListing listing(dir);
  Lookup lookup;
  if (listing.Dir == nullptr) {
    lookup.Absent = errno == ENOENT || errno == ENOTDIR;
    return lookup;
  }
  lookup.Listed = true;
  while (const dirent* entry = readdir(listing.Dir)) {
    const std::string candidate(entry->d_name);
    if (candidate == name) {
      lookup.Entry = candidate;
      return lookup;
    }
    if (FoldedEqual(candidate, name) && (!lookup.Entry || candidate < *lookup.Entry)) {
      lookup.Entry = candidate;
    }
  }
  return lookup;
}

void Append(std::string& host, const std::string& component) {
  if (!host.empty() && host.back() != '/') host += '/';
  host += component;
}

}  // namespace

bool EndsInSeparator(const std::string& path) {
  return !path.empty() && IsSeparator(path.back());
}

ResolvedPath ResolveDosPath(const std::string& dosPath) {
  ResolvedPath result;
  if (dosPath.empty()) return result;

  std::string host;
  std::string rest = dosPath;
  const char first = FoldLetter(dosPath[0]);
  if (dosPath.size() >= 2 && dosPath[1] == ':' && first >= 'A' && first <= 'Z') {
    host = GetEnv(std::string("VESPERA_DRIVE_") + first);
    if (host.empty()) {
      result.DriveAbsent = true;
      return result;
    }
    rest = dosPath.substr(2);
  } else if (IsSeparator(dosPath[0])) {
    host = "/";
  }

  const std::vector<std::string> parts = Components(rest);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part == "." || part == ".." || result.DirectoryMissing) {
      Append(host, part);
      continue;
    }
    // An unreadable directory may still be searchable: the name is then
    // tried as given.
    const Lookup lookup = FindEntry(host.empty() ? "." : host, part);
    Append(host, lookup.Entry ? *lookup.Entry : part);
    if (lookup.Absent || (lookup.Listed && !lookup.Entry && i + 1 < parts.size())) {
      result.DirectoryMissing = true;
    }
  }
  if (host.empty()) host = ".";
  result.HostPath = host;
  return result;
}
