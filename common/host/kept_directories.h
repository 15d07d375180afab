#pragma once
// The directories that the walks of a run's paths pass (common/host/
// path_walk.h), kept open for the rest of the run: a run names the same few
// directories (a drive's host directory, the RemoteAccess, text-files and
// mailer directories) in every path it opens, and walks each of them from
// its start once instead of once per path.
//
// A directory is kept under the walk that reached it: the start, whether
// the names fold, and the components up to it, as given. A later walk of
// the same components goes on from the kept directory, which was reached
// under the link rule when it was kept; a link put on its path since is
// never followed, since that path is not walked again. Directories are
// kept only while a KeptDirectories lives (the generator's run: short, and
// one pass over the tree), never in a program that waits for its user, and
// a walk made as another effective user than the one that kept them finds
// none of them.

#include <cstdint>
#include <string>
#include <string_view>

// Keeps the walked directories from its start to its end, when it closes
// them. Only one lives at a time.
class KeptDirectories {
 public:
  KeptDirectories();
  ~KeptDirectories();
  KeptDirectories(const KeptDirectories&) = delete;
  KeptDirectories& operator=(const KeptDirectories&) = delete;
};

// A directory as a walk left it.
struct KeptDirectory {
  int Fd = -1;           // open (O_PATH) while it is kept
  std::string Shown;     // the texts of the walk there (common/host/path_walk.cpp)
  std::string Real;
  bool OnDrive = false;  // the walk's drive root, when it began on a drive
  std::uint64_t DriveDevice = 0;
  std::uint64_t DriveInode = 0;
};

// The directories kept at most; the oldest goes first.
constexpr std::size_t KeptDirectoriesMax = 64;

// True while directories are kept; asked once at the start of each walk,
// which lets go of those kept when the effective user has changed since.
bool KeepingDirectories();

// The directory kept under key; null when there is none.
const KeptDirectory* FindKeptDirectory(std::string_view key);

// Keeps the directory (a copy of its descriptor) under key, while
// directories are kept.
void KeepDirectory(std::string_view key, const KeptDirectory& directory);
