#pragma once
// Everything a directory tree holds, for the tests of runs that must write
// nothing: each entry's relative path with its kind, permissions, size,
// last-write time and, for a file, its bytes; a symbolic link by its
// target. Two snapshots are equal only when nothing was created, removed,
// renamed or written. The entries named in `left out` (relative paths) are
// passed over with everything below them.
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/file_bytes.h"

using TreeSnapshot = std::map<std::string, std::string>;

inline TreeSnapshot SnapshotOf(const std::filesystem::path& root,
                               const std::set<std::string>& leftOut = {}) {
  namespace fs = std::filesystem;
  TreeSnapshot snapshot;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string relative = fs::relative(it->path(), root).string();
    if (leftOut.contains(relative)) {
      if (it->is_directory() && !it->is_symlink()) it.disable_recursion_pending();
      continue;
    }
    struct stat info {};
    lstat(it->path().c_str(), &info);
    std::ostringstream entry;
    entry << "mode " << std::oct << info.st_mode << std::dec << " size " << info.st_size
          << " written " << info.st_mtim.tv_sec << "." << info.st_mtim.tv_nsec;
    if (S_ISREG(info.st_mode)) entry << " bytes [" << ReadFileBytes(it->path()) << "]";
    if (S_ISLNK(info.st_mode)) entry << " link " << fs::read_symlink(it->path()).string();
    snapshot[relative] = entry.str();
  }
  return snapshot;
}
