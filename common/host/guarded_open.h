#pragma once
// Opening host files in directories that other users may write to (a DOS
// share, an emulator's drive): every file the programs read or write is a
// regular file, and a symbolic link is followed only when it can be trusted.
//
// - A path is walked a component at a time under the link rule
//   (common/host/path_walk.h): a link anywhere on it, its last name
//   included, is followed only when its owner is the program's effective
//   user or root and its directory is not writable by anyone without the
//   sticky bit; otherwise anyone could have planted it, and it is refused.
// - The file is then opened relative to the directory the walk holds, by
//   its name and without following a link (O_NOFOLLOW): a link put in its
//   place since the walk is judged by the same rule before anything is
//   opened through it.
// - A file is opened without waiting (a FIFO cannot hold the open up) and
//   checked on the open descriptor: anything but a regular file (a FIFO, a
//   device, a socket) is refused.
// - A new file is created exclusively: an entry of that name that appears
//   in the meantime (a link, a FIFO, the mailer's own new file) is never
//   opened, emptied or written through by the create.
//
// A refusal is a run-time failure of its own: the caller raises it as
// error 5 with the host path of the link or the file and the reason
// (RaiseRefusal).

#include <string>

#include "common/host/path_walk.h"
#include "common/source_place.h"

// The outcome of an open.
struct HostOpen {
  int Fd = -1;           // the open file; -1 when it could not be opened
  int Errno = 0;         // why not, when not refused
  bool Refused = false;  // not a regular file, or an untrusted link
  std::string HostPath;  // the file that was opened, examined or refused
  std::string Reason;    // why it was refused
};

// The access of an open: the host's O_RDONLY, O_WRONLY or O_RDWR.
// Opens the existing regular file the walk ended at; never creates or
// truncates it.
HostOpen OpenRegularFile(const WalkedPath& walked, int access);

// Creates a new regular file at the end of the walk (at the target of a
// trusted link) with the permission bits mode less the umask. Errno is
// EEXIST when an entry of that name exists already, whatever it is.
HostOpen CreateRegularFile(const WalkedPath& walked, int access, unsigned mode = 0666);

// Opens the existing directory the walk ended at: for a way to it only
// (O_PATH), or to read it (O_RDONLY: to list, lock or flush it).
HostOpen OpenDirectory(const WalkedPath& walked, int access);

// Raises the refusal of an open or a walk as a run-time failure: error 5
// (access denied) with the host path and the reason.
[[noreturn]] void RaiseRefusal(const std::string& hostPath, const std::string& reason,
                               SourcePlace where = SourcePlace::Current());

// Raises the refusal of a walk that met a link it may not follow; nothing
// when it met none.
void RaiseWalkRefusal(const WalkedPath& walked, SourcePlace where = SourcePlace::Current());

// The reason given for an entry that is not a regular file.
extern const char* const NotARegularFile;
