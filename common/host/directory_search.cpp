/*
 * Lists the entries of a DOS-form directory whose names match a wildcard pattern. The directory
 * text is walked to a host directory, which is held by a descriptor and read entry by entry, each
 * name going through the matcher. A place that cannot be opened gives an empty list.
 */
#include "common/host/directory_search.h"

#include <fcntl.h>

#include <algorithm>

#include "common/host/descriptor.h"
#include "common/host/directory_listing.h"
#include "common/host/dos_path.h"
#include "common/host/guarded_open.h"
#include "common/letter_case.h"

bool MatchesDosPattern(std::string_view name, std::string_view pattern) {
  // Iterative wildcard match: on a mismatch after a "*", let that "*" take
  // one character more and try again from there.
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starAt = std::string_view::npos;
  std::size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      starName = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || UpperChar(pattern[p]) == UpperChar(name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      // For "ABXBC" and "A*BC" the first B matches, X fails against C, and the "*" takes B, then
      // X, before BC fits.
      p = starAt + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> FindMatchingNames(const std::string& dosDirectory,
                                           std::string_view pattern) {
  std::vector<std::string> names;
  const WalkedPath walked = WalkDosPath(dosDirectory.empty() ? "." : dosDirectory);
  // Must precede the open, whose failure only returns an empty list.
  RaiseWalkRefusal(walked);
  const HostOpen opened = OpenDirectory(walked, O_PATH);
  if (opened.Fd < 0) return names;
  const Descriptor held(opened.Fd);
  DirectoryListing directory(held.Get());
  if (!directory.IsOpen()) return names;
  while (const char* entry = directory.Next()) {
    const std::string name(entry);
    if (name == "." || name == "..") continue;
    if (MatchesDosPattern(name, pattern)) names.push_back(name);
  }
  // The host gives entries in no set order.
  std::sort(names.begin(), names.end());
  return names;
}
