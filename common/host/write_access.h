#pragma once
// Whether the user the program runs as may make the writes a run makes,
// asked of the host as that user, without writing anything: faccessat with
// AT_EACCESS answers for the effective user and group, the group list, the
// access lists and a read-only mount alike, and leaves every directory as
// it was (not even its stamps change, as a trial file would change them).
// What the access bits cannot tell is worked out from the entries' status:
// a file that is read-only for everyone (the DOS read-only attribute), and
// a directory with the sticky bit, where only the owner of a file or of the
// directory (or root) may rename another file over it.
//
// The staged files (common/host/staged_file.h) refuse a replacement by the
// same rules, so that vespera --check and a run agree.
#include <cstdint>
#include <string>

#include "common/host/guarded_open.h"

// The answer to one question.
struct WriteAnswer {
  bool Allowed = true;
  int Errno = 0;         // the host's error number when not allowed
  std::string Path;      // the entry that refuses: the file, or its directory
  std::string Reason;    // why, in words: "Permission denied: directory of root:root, mode 755, ..."
};

// A directory the run creates files in and renames them in (write and
// search rights).
WriteAnswer MayCreateIn(const std::string& hostDir);

// A directory the run opens for reading (its run lock).
WriteAnswer MayOpenDirectory(const std::string& hostDir);

// An existing file the run writes in place, opened for reading and
// writing (a history, a last-call file).
WriteAnswer MayWriteInPlace(const std::string& hostFile);

// A file that a staged file takes the place of, at hostFile (a trusted
// link's target): the directory must let the run create and rename, a file
// that is there must not be read-only for everyone when this user may not
// write it, and in a sticky directory it must be this user's own (or the
// directory this user's, or the user root). `old` describes the file there;
// null when there is none.
WriteAnswer MayReplace(const std::string& hostFile, const EntryStatus* old);

// The reason given when the user may not write in a directory, naming its
// owner and mode and the user:
//   "Permission denied: directory of root:root, mode 755, not writable by bbs"
// Without the directory's status when it cannot be examined.
std::string DirectoryRefusal(const std::string& hostDir, int hostErrno);

// What a replacement keeps of the file it replaces: its owner and group
// where the user may give them (root, or the owner itself; the group when
// the user is in it), otherwise the user's own. Its permission bits are
// always kept (common/host/staged_file.h).
struct KeptOwnership {
  bool Owner = true;
  bool Group = true;
};
KeptOwnership OwnershipOnReplace(const EntryStatus& old);

// The same questions of DOS-form paths, found on the host as a run finds
// them (common/host/dos_path.h; a trusted link at the end followed as a
// staged file follows it).
//
// Replacing the file at dosFile (which may not exist): the answer, and the
// file there.
struct ReplaceCheck {
  WriteAnswer Answer;
  std::string HostPath;  // the file replaced, or created
  bool Exists = false;
  EntryStatus Old;       // the file there, when it exists
};
ReplaceCheck CheckReplacing(const std::string& dosFile);

// Creating files in the directory at dosDir, and renaming them there.
WriteAnswer CheckCreatingIn(const std::string& dosDir);

// Creating the missing file at dosFile in its directory.
WriteAnswer CheckCreating(const std::string& dosFile);

// Writing the existing file at dosFile in place.
WriteAnswer CheckWritingInPlace(const std::string& dosFile);

// Opening the directory at dosDir for reading.
WriteAnswer CheckOpeningDirectory(const std::string& dosDir);

// FileSystemWithoutOwners of the directory at dosDir.
std::string FileSystemWithoutOwnersAt(const std::string& dosDir);

// The type of file system the host directory lies on when it is one that
// keeps no owners or modes of its own (FAT, exFAT, NTFS, CIFS and the like,
// also through FUSE): "vfat", "cifs", "fuse.fusefat"; empty when it keeps
// them or cannot be told.
std::string FileSystemWithoutOwners(const std::string& hostDir);
