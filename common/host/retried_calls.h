#pragma once
// The host calls that a signal can interrupt, made again until no signal
// stands in the way: every such call of the host layer goes through here.
// A signal that the programs catch (a repaint, a child's end) arrives while
// a call waits for the disk or a slow file system, and the call then ends
// early with EINTR, having done nothing or, for a transfer, only a part;
// none of them is a failure of the file.
//
// Each call answers as the host's own does (-1 with errno set on a
// failure), only never with EINTR. The one exception is close: on this
// host a close that a signal interrupts has let go of the descriptor all
// the same, and a second close could close a descriptor that another open
// has been given meanwhile; it is made once and its EINTR counts as done.
//
// Everything here may be called from a signal handler (it calls only what
// is async-signal-safe and touches no memory of its own).

#include <cstddef>
#include <cstdint>
#include <span>

struct termios;

// A transfer of bytes: how many went, and the host's error number that
// stopped it before the end (0 when none did).
struct Transfer {
  std::size_t Done = 0;
  int Errno = 0;
};

// Reads until bytes is full: fewer only at the end of the file (Errno 0)
// or on a failure.
Transfer ReadFully(int fd, std::span<std::uint8_t> bytes);

// Writes every byte; a write that takes none stops it with ENOSPC (a full
// disk, as the host's own short counts mean).
Transfer WriteFully(int fd, std::span<const std::uint8_t> bytes);

// The same at byte offset `offset` of the file; its position stays.
Transfer WriteFullyAt(int fd, std::span<const std::uint8_t> bytes, std::int64_t offset);

// One single write of the bytes (all of them, a part or none, as the host
// answers), for a file in append mode whose record must go in one piece.
long WriteOnce(int fd, std::span<const std::uint8_t> bytes);

// open and openat; mode is used when a file is created.
int OpenPath(const char* path, int flags, unsigned mode = 0);
int OpenPathAt(int directoryFd, const char* name, int flags, unsigned mode = 0);

// close, made once (see above): 0 also when a signal came.
int CloseDescriptor(int fd);

// fsync: what was written to the file is on the disk.
int SyncDescriptor(int fd);

// ftruncate.
int TruncateDescriptor(int fd, std::int64_t size);

// renameat.
int RenameAt(int fromDirectoryFd, const char* from, int toDirectoryFd, const char* to);

// flock with the operation given (LOCK_EX | LOCK_NB ...).
int LockDescriptor(int fd, int operation);

// An exclusive record lock (fcntl F_SETLK, F_WRLCK) over the whole of the
// file, however far it grows; never waits.
int TryWriteLockWholeFile(int fd);

// Whether that lock could be taken now (fcntl F_GETLK), without taking it:
// 0 with `busy` telling whether another process holds a lock in its way,
// or -1 with errno set. The file may be open for reading only.
int ProbeWriteLockWholeFile(int fd, bool& busy);

// tcsetattr: the terminal's mode, set when `when` says (TCSANOW,
// TCSAFLUSH: once the output so far has gone out).
int SetTerminalMode(int fd, int when, const struct termios& mode);
