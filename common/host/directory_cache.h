#pragma once
// The listings of host directories that the walk of a path reads when a
// name is not spelled as it is stored (common/host/path_walk.h), kept for
// the rest of the process: a directory is read once for all the names
// looked up in it, not once per name. A directory is named by a descriptor
// the walk holds open, never by a path.
//
// A kept listing is used again only while it is sure to be right:
// - the directory is still the same one (device and inode) with the same
//   status-change time: every entry made, renamed or removed in it moves
//   that time, and nobody can set it back;
// - that time was at least ListingStampGrain older than the moment the
//   listing was taken, since a change in the same tick of a coarse file
//   system clock (or within the whole seconds some file systems keep)
//   leaves the time as it was;
// - the programs have not made, renamed or removed an entry in it since:
//   the host layer tells this unit of each such change
//   (ForgetDirectoryListing).
// Otherwise the directory is read again. Only the program's own thread
// looks names up: nothing here guards the listings against another.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A listing is trusted later only when the directory had not changed for
// this many seconds when it was taken.
constexpr long ListingStampGrain = 2;

// The directories kept at most; the oldest goes first.
constexpr std::size_t KeptListingsMax = 32;

// The entry of a directory that a name stands for.
struct EntryLookup {
  bool Listed = false;               // the directory could be read
  bool Absent = false;               // it does not exist, or is no directory
  std::optional<std::string> Entry;  // the entry found in it
};

// The entry of the directory open at directoryFd (for a way to it, O_PATH,
// will do) that name stands for: the byte-equal one, else the first in byte
// order that is equal with the letters A-Z folded. Nothing when the
// directory cannot be read (Absent tells whether it is gone, or is no
// directory) or holds no such entry.
EntryLookup LookUpEntryIn(int directoryFd, std::string_view name);

// The programs made, renamed or removed an entry in the directory open at
// directoryFd: its listing is dropped.
void ForgetDirectoryListing(int directoryFd);

// Every listing is dropped: the program now runs as another user, who may
// not read every directory the listings were taken of.
void ForgetAllDirectoryListings();

// A moment of the host's clock, as its file stamps have it.
struct HostStamp {
  std::int64_t Seconds = 0;  // since 1970
  long Nanoseconds = 0;
};

// True when a listing taken at `now` of a directory whose status last
// changed at `changed` may be kept: `changed` is at least
// ListingStampGrain older.
bool ListingIsSettled(HostStamp changed, HostStamp now);

// How many times a directory has been read by LookUpEntryIn in this process.
std::size_t DirectoryReadsSoFar();
