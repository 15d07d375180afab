#pragma once
// The walk of a path a component at a time, in directories that other users
// may change (a DOS share, an emulator's drive), under the link rule:
//
// - Every directory on the way is opened by its one name relative to the
//   directory before it (openat with O_PATH, O_DIRECTORY and O_NOFOLLOW),
//   so that the walk holds each directory it passes and the host never
//   follows a link for it: an entry swapped for a link after the walk
//   looked at it is never followed.
// - A symbolic link anywhere on the path, its last name included, is
//   followed only when its owner is the program's effective user or root
//   and the directory holding it is not writable by everyone without the
//   sticky bit; otherwise anyone could have planted it, and the walk is
//   refused, naming the link and why. A link's text is walked by the same
//   rule, from the link's own directory or from "/", at most
//   MaxLinksFollowed links in a row.
// - "." and ".." keep their host meaning (".." is the parent the host
//   gives the directory held, whatever led there), except that on a drive
//   a ".." never climbs above the drive's root, from a link's text either.
// - The names of a DOS path are looked up in the directory the walk holds:
//   the byte-equal entry, else the one equal with the letters A-Z folded
//   (common/host/directory_cache.h). A start directory and the texts of
//   links are host paths, taken byte for byte.
//
// The walk ends at the directory that holds the last name, held open, and
// that name as it was found (or as given, when there is none): the caller
// opens or creates the entry relative to that directory, without following
// a link (common/host/guarded_open.h). A link that appears there between the
// walk and the open makes the open fail; WalkOnFrom then judges it.
//
// openat2's resolve flags are not used: they can forbid every link on the
// way or none, never follow only the trusted ones; and since each openat
// here names one entry and follows no link, no link is ever followed by the
// host, /proc's magic ones included.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/host/descriptor.h"

// Links followed one after another before the path counts as a loop.
constexpr int MaxLinksFollowed = 40;

// The reasons of a refused link.
extern const char* const LinkOfAnotherUser;    // "symbolic link owned by another user"
extern const char* const LinkInOpenDirectory;  // "symbolic link in a directory anyone may change"

// What an entry on the host is, as far as the programs look at it.
struct EntryStatus {
  bool IsDirectory = false;
  bool IsRegularFile = false;
  std::uint32_t Permissions = 0;  // its read, write and execute bits (0777)
  std::uint32_t Owner = 0;        // its user
  std::uint32_t Group = 0;        // and its group
  std::int64_t Size = 0;          // in bytes
  std::int64_t LastWrite = 0;     // seconds since 1970
  std::uint64_t Device = 0;       // the file system it is on
  std::uint64_t Inode = 0;        // and its number there
};

// Where a walk got to.
struct WalkedPath {
  // The entry's host path as the path names it (through the links on the
  // way, before any link at its last name); when the walk stopped on the
  // way, the rest of the path is added as given.
  std::string HostPath;
  // The entry the trusted links at the last name lead to (HostPath when
  // there are none).
  std::string TargetPath;
  bool DriveAbsent = false;       // a drive letter without a mapped host directory
  bool DirectoryMissing = false;  // a directory on the way does not exist
  int Errno = 0;                  // another failure on the way (EACCES, ELOOP ...)
  bool Refused = false;           // a link on the way may not be followed
  std::string RefusedLink;        // that link's host path
  std::string Reason;             // and why
  // The directory that holds Name, open for a way to it (O_PATH); open only
  // when the walk got there. Its host path, for the messages.
  Descriptor Directory;
  std::string DirectoryPath;
  std::string Name;  // the last name there ("." when the path ends at a directory)
  bool Exists = false;  // Name is an entry there (no link), described by Status
  EntryStatus Status;
  // The root of the drive the walk began on, for the ".." of a later walk.
  bool OnDrive = false;
  std::uint64_t DriveDevice = 0;
  std::uint64_t DriveInode = 0;
};

// True when the walk got to the directory of the last name: nothing was
// refused, missing or failed on the way.
bool Reached(const WalkedPath& walked);

// What a walk is to take.
struct WalkRequest {
  // The host directory the walk starts from: "/" or "" (the current
  // directory), or a drive's host directory, which is walked first, byte
  // for byte, under the same rule, and is the start of the texts.
  std::string Start;
  bool StartIsDrive = false;  // ".." never climbs above the start
  std::vector<std::string_view> Components;
  bool FoldNames = false;  // the names are DOS names (see above)
};

WalkedPath Walk(const WalkRequest& request);

// A host path, byte for byte, from "/" or from the current directory.
WalkedPath WalkHostPath(const std::string& hostPath);

// The last name of a walk looked at again in the directory the walk holds
// (it has become a link since, say): its trusted links are followed, an
// untrusted one is refused.
WalkedPath WalkOnFrom(const WalkedPath& walked);

// The texts of a path between "/" separators, empty ones skipped.
std::vector<std::string_view> HostComponents(std::string_view hostPath);
