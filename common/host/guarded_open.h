#pragma once
// Opening host files in directories that other users may write to (a DOS
// share, an emulator's drive): every file the programs read or write is a
// regular file, and a symbolic link is followed only when it can be trusted.
//
// - A file is opened without waiting (a FIFO cannot hold the open up) and
//   checked on the open descriptor: anything but a regular file (a FIFO, a
//   device, a socket) is refused.
// - A symbolic link at the end of the path is followed only when its owner
//   is the program's effective user or root, and its directory is not
//   writable by anyone without the sticky bit; otherwise anyone could have
//   planted it, and it is refused. Links to links are followed under the
//   same rule, at most MaxLinksFollowed of them.
// - A new file is created exclusively: an entry of that name that appears
//   in the meantime (a link, a FIFO, the mailer's own new file) is never
//   opened, emptied or written through by the create.
//
// A refusal is a run-time failure of its own: the caller raises it as
// error 5 with the host path and the reason (RaiseRefusal).

#include <cstdint>
#include <string>

#include "common/source_place.h"

// Links followed one after another before the path counts as a loop.
constexpr int MaxLinksFollowed = 40;

// What an entry on the host is, as far as the opens look at it.
struct EntryStatus {
  bool IsDirectory = false;
  bool IsRegularFile = false;
  std::uint32_t Permissions = 0;  // its read, write and execute bits (0777)
  std::uint32_t Owner = 0;        // its user
  std::uint32_t Group = 0;        // and its group
};

// Where a path leads after the trusted links at its end.
struct HostTarget {
  std::string Path;    // the first entry on the way that is no link (it may not exist)
  bool Refused = false;  // an untrusted link stands on the way (Path is that link)
  std::string Reason;  // why it was refused
  int Errno = 0;       // a failure to examine the way (0 when none)
  bool Exists = false;   // Path names an entry, described by Status
  EntryStatus Status;    // the entry at Path (a link not followed)
};

// Follows the trusted links at the end of hostPath.
HostTarget FollowTrustedLinks(const std::string& hostPath);

// The outcome of an open.
struct HostOpen {
  int Fd = -1;           // the open file; -1 when it could not be opened
  int Errno = 0;         // why not, when not refused
  bool Refused = false;  // not a regular file, or an untrusted link
  std::string HostPath;  // the file that was opened, examined or refused
  std::string Reason;    // why it was refused
};

// The access of an open: the host's O_RDONLY, O_WRONLY or O_RDWR.
// Opens an existing regular file; never creates or truncates it.
HostOpen OpenRegularFile(const std::string& hostPath, int access);

// Creates a new regular file (at the target of a trusted link) with the
// permission bits mode less the umask. Errno is EEXIST when an entry of
// that name exists already, whatever it is.
HostOpen CreateRegularFile(const std::string& hostPath, int access, unsigned mode = 0666);

// Raises the refusal of an open or a target as a run-time failure:
// error 5 (access denied) with the host path and the reason.
[[noreturn]] void RaiseRefusal(const std::string& hostPath, const std::string& reason,
                               SourcePlace where = SourcePlace::Current());

// The reason given for an entry that is not a regular file.
extern const char* const NotARegularFile;
