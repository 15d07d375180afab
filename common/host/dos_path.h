#pragma once
// Paths inside the programs are DOS-form texts ("C:\RA\LASTCALL.BBS",
// "/SRV/BBS/RA\CONFIG.RA"). This resolver turns one into the host path of
// the file it names, at the moment a file is tested, opened or created:
//
// - A leading drive "X:" stands for the host directory named by the
//   environment variable VESPERA_DRIVE_X (X upper case). Without that
//   variable (or with it empty) the drive is absent: nothing on it exists.
// - Without a drive, a path starting with "\" or "/" is an absolute host
//   path, any other is relative to the current directory.
// - "\" and "/" both separate components; empty components are skipped;
//   "." and ".." keep their host meaning, but on a drive a ".." never
//   climbs above the drive's root (as on DOS, where it stays there), so
//   that the dots of a path never lead out of the drive's host directory.
// - Each component is looked up in its directory: a byte-equal entry wins,
//   else an entry equal with the letters A-Z folded (the first in byte order
//   when there are several). A component that is not found keeps its text
//   as given, so a new file is created under the name the program uses,
//   while a file that exists under another letter case is the one reused.
//
// Texts are never cut: host paths may be much longer than DOS paths.
//
// The path is walked a component at a time under the link rule
// (common/host/path_walk.h): each name is looked up in the directory the
// walk holds, an entry spelled as the text has it costing one look at the
// host. A directory is listed only for a component that is not there as
// spelled, and the listing is kept for the next names looked up in it while
// it is sure to be right (common/host/directory_cache.h).

#include <string>

#include "common/host/path_walk.h"

// The walk of a DOS-form path: from the drive's host directory, from "/"
// or from the current directory. Nothing is walked for an empty text or an
// absent drive.
WalkedPath WalkDosPath(const std::string& dosPath);

// The host path that a DOS-form path names, as a text (for messages).
struct ResolvedPath {
  std::string HostPath;       // empty when the drive is absent or the text empty
  bool DriveAbsent = false;   // a drive letter without a mapped host directory
  bool DirectoryMissing = false;  // a directory on the way does not exist
};

ResolvedPath ResolveDosPath(const std::string& dosPath);

// The host file that a DOS-form path names, for an open or a create.
struct ResolvedFile {
  WalkedPath Walk;   // where the walk got to: Walk.HostPath names the file
  int DosError = 0;  // why the text names no file; 0 when it does
};

// The text names no file when it is empty (error 2), when its drive is
// absent or a directory on the way is missing (3), or when it ends in a
// separator: then it names a directory (5 when there is one, 2 when not).
// A walk that met a link it may not follow is left to the open to refuse.
ResolvedFile ResolveDosFile(const std::string& dosPath);

// True when the text ends in a separator ("\" or "/").
bool EndsInSeparator(const std::string& path);
