// Host calls that fail or wait on request, for the end-to-end tests of
// failures and signals. Put in front of the C library of a built program
// (LD_PRELOAD):
//
// - VESPERA_FAULT_RENAME holds a file name: a rename onto a file of that
//   name fails with EIO, as a failing disk would.
// - VESPERA_HOLD_RENAME holds a file name: a rename onto a file of that
//   name is held before it is made, for good: the shim creates the file
//   VESPERA_HELD names (the test's sign that the program is there, its
//   temporaries made and its screen shown) and waits until a signal ends
//   the program.
// - VESPERA_FAULT_THREADS, when set, fails every start of a thread with
//   EAGAIN, as a host out of threads would.
// - VESPERA_FAULT_EINTR holds the path of a report file: of each kind of
//   call that a signal can interrupt (read, write, pwrite, open, openat,
//   close, fsync, fdatasync, ftruncate, rename, renameat, flock and fcntl's
//   record locks), the first call and every second one after it fail with
//   EINTR, as a call does when a signal comes while it waits, having done
//   nothing. A close that fails so has closed the descriptor all the same,
//   as on Linux. Each failure adds the call's name as a line to the report
//   file, and a close made again on the descriptor whose close was just
//   interrupted, with no open or copy of a descriptor since, adds "close
//   made again" (on Linux that descriptor may already belong to another
//   open). Only the generator is interrupted (a program file whose name
//   begins with "vespera"): a shell or a tool that starts it goes its way
//   undisturbed.
// - VESPERA_SWAP_NAME holds a file name and VESPERA_SWAP_LINK the text of
//   a symbolic link: at the generator's first openat of an entry of that
//   name, the shim first renames the entry to that name with ".real" added
//   and puts a link with that text in its place, as another user of a
//   directory open to all could at that moment, between the look at the
//   entry that came before and its open. The link is the program's user's
//   own: only its directory, open to all, makes it untrusted.
//
// - VESPERA_FAULT_LOCKS holds "flock:" or "fcntl:" and the name of an error
//   number (ENOLCK, EINVAL or EOPNOTSUPP): every flock, or every record
//   lock call of fcntl (F_SETLK, F_SETLKW, F_GETLK and their open-file
//   kinds), fails with that error, as on a file system that takes no such
//   locks.
// - VESPERA_FAULT_OWNERS holds EPERM, ENOSYS or EOPNOTSUPP: every fchown
//   and fchmod of the programs (a program file whose name begins with
//   "vespera" or "vescfg") fails with that error, as on a file system that
//   keeps no owners or modes of its own (FAT, CIFS and the like answer so).
//
// Every other call goes on to the C library.
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>

namespace {

template <typename Call>
Call Next(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

using Open = int (*)(const char*, int, ...);
using Write = ssize_t (*)(int, const void*, size_t);
using Close = int (*)(int);

// Whether the last name of target is the one the variable holds.
bool NamedBy(const char* variable, const char* target) {
  const char* name = std::getenv(variable);
  if (name == nullptr || *name == '\0' || target == nullptr) return false;
  const char* slash = std::strrchr(target, '/');
  return std::strcmp(slash != nullptr ? slash + 1 : target, name) == 0;
}

// The hold of VESPERA_HOLD_RENAME: it never returns.
void HoldIfNamed(const char* target) {
  if (!NamedBy("VESPERA_HOLD_RENAME", target)) return;
  if (const char* held = std::getenv("VESPERA_HELD")) {
    static const Open open = Next<Open>("open");
    static const Close close = Next<Close>("close");
    const int fd = open(held, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
  for (;;) pause();
}

bool RenameRefused(const char* target) {
  HoldIfNamed(target);
  return NamedBy("VESPERA_FAULT_RENAME", target);
}

// True when the running program file's name begins with prefix.
bool ProgramNameBeginsWith(const char* prefix) {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  const char* slash = std::strrchr(path, '/');
  return std::strncmp(slash != nullptr ? slash + 1 : path, prefix, std::strlen(prefix)) == 0;
}

bool IsTheGenerator() { return ProgramNameBeginsWith("vespera"); }

// The error every fchown and fchmod fails with; 0 when they go through.
int OwnersFault() {
  static const bool program = IsTheGenerator() || ProgramNameBeginsWith("vescfg");
  const char* fault = std::getenv("VESPERA_FAULT_OWNERS");
  if (!program || fault == nullptr) return 0;
  if (std::strcmp(fault, "EPERM") == 0) return EPERM;
  if (std::strcmp(fault, "ENOSYS") == 0) return ENOSYS;
  if (std::strcmp(fault, "EOPNOTSUPP") == 0) return EOPNOTSUPP;
  return 0;
}

const char* InterruptReport() {
  static const bool generator = IsTheGenerator();
  const char* report = std::getenv("VESPERA_FAULT_EINTR");
  return generator && report != nullptr && *report != '\0' ? report : nullptr;
}

// A line added to the report, through the C library's own calls.
void Report(const char* line) {
  const char* report = InterruptReport();
  if (report == nullptr) return;
  static const Open open = Next<Open>("open");
  static const Write write = Next<Write>("write");
  static const Close close = Next<Close>("close");
  const int fd = open(report, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%s\n", line);
  if (length > 0) (void)!write(fd, text, static_cast<size_t>(length));
  close(fd);
}

// The calls of one kind made so far.
struct Counted {
  const char* Name;
  std::atomic<unsigned long> Calls{0};
};

// True when this call of the kind is to be interrupted (the first and
// every second one after it); errno is then EINTR and the report has its
// line.
bool Interrupted(Counted& kind) {
  if (InterruptReport() == nullptr) return false;
  if (kind.Calls++ % 2 != 0) return false;
  Report(kind.Name);
  errno = EINTR;
  return true;
}

Counted ReadCalls{"read"};
Counted WriteCalls{"write"};
Counted PwriteCalls{"pwrite"};
Counted OpenCalls{"open"};
Counted OpenatCalls{"openat"};
Counted CloseCalls{"close"};
Counted FsyncCalls{"fsync"};
Counted FdatasyncCalls{"fdatasync"};
Counted FtruncateCalls{"ftruncate"};
Counted RenameCalls{"rename"};
Counted RenameatCalls{"renameat"};
Counted FlockCalls{"flock"};
Counted LockCalls{"fcntl"};

// The descriptor whose close was interrupted last; -1 once another close
// or an open has come since.
std::atomic<int> InterruptedClose{-1};

// The mode that an open which creates a file passes after its flags.
mode_t CreationMode(int flags, va_list arguments) {
  const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  return creates ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

// An open of the kind, interrupted or made; a descriptor it gives may be
// the one whose close was interrupted last.
template <typename Call>
int Opened(Counted& kind, Call call) {
  if (Interrupted(kind)) return -1;
  InterruptedClose = -1;
  return call();
}

// The swap of VESPERA_SWAP_NAME, made once.
std::atomic<bool> Swapped{false};

void SwapIfNamed(int directory, const char* path) {
  static const bool generator = IsTheGenerator();
  const char* link = std::getenv("VESPERA_SWAP_LINK");
  if (!generator || link == nullptr || !NamedBy("VESPERA_SWAP_NAME", path)) return;
  if (Swapped.exchange(true)) return;
  using RenameAt = int (*)(int, const char*, int, const char*);
  static const RenameAt rename = Next<RenameAt>("renameat");
  char moved[4096];
  const int length = std::snprintf(moved, sizeof moved, "%s.real", path);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof moved) return;
  if (rename(directory, path, directory, moved) == 0) (void)symlinkat(link, directory, path);
}

bool IsRecordLock(int command) {
  return command == F_SETLK || command == F_SETLKW || command == F_OFD_SETLK ||
         command == F_OFD_SETLKW;
}

bool IsRecordLockQuery(int command) { return command == F_GETLK || command == F_OFD_GETLK; }

// The error of VESPERA_FAULT_LOCKS for the kind of lock ("flock", "fcntl");
// 0 when its locks are not to fail.
int LockFault(const char* kind) {
  const char* fault = std::getenv("VESPERA_FAULT_LOCKS");
  if (fault == nullptr) return 0;
  const std::size_t length = std::strlen(kind);
  if (std::strncmp(fault, kind, length) != 0 || fault[length] != ':') return 0;
  const char* error = fault + length + 1;
  if (std::strcmp(error, "ENOLCK") == 0) return ENOLCK;
  if (std::strcmp(error, "EINVAL") == 0) return EINVAL;
  if (std::strcmp(error, "EOPNOTSUPP") == 0) return EOPNOTSUPP;
  return 0;
}

}  // namespace

extern "C" int renameat(int oldDirectory, const char* oldPath, int newDirectory,
                        const char* newPath) {
  if (RenameRefused(newPath)) {
    errno = EIO;
    return -1;
  }
  if (Interrupted(RenameatCalls)) return -1;
  using RenameAt = int (*)(int, const char*, int, const char*);
  static const RenameAt next = Next<RenameAt>("renameat");
  return next(oldDirectory, oldPath, newDirectory, newPath);
}

extern "C" int rename(const char* oldPath, const char* newPath) {
  if (RenameRefused(newPath)) {
    errno = EIO;
    return -1;
  }
  if (Interrupted(RenameCalls)) return -1;
  using Rename = int (*)(const char*, const char*);
  static const Rename next = Next<Rename>("rename");
  return next(oldPath, newPath);
}

extern "C" ssize_t read(int fd, void* bytes, size_t count) {
  if (Interrupted(ReadCalls)) return -1;
  using Read = ssize_t (*)(int, void*, size_t);
  static const Read next = Next<Read>("read");
  return next(fd, bytes, count);
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  if (Interrupted(WriteCalls)) return -1;
  static const Write next = Next<Write>("write");
  return next(fd, bytes, count);
}

extern "C" ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
  if (Interrupted(PwriteCalls)) return -1;
  using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
  static const Pwrite next = Next<Pwrite>("pwrite");
  return next(fd, bytes, count, offset);
}

extern "C" int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = CreationMode(flags, arguments);
  va_end(arguments);
  static const Open next = Next<Open>("open");
  return Opened(OpenCalls, [&] { return next(path, flags, mode); });
}

extern "C" int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = CreationMode(flags, arguments);
  va_end(arguments);
  SwapIfNamed(directory, path);
  using OpenAt = int (*)(int, const char*, int, ...);
  static const OpenAt next = Next<OpenAt>("openat");
  return Opened(OpenatCalls, [&] { return next(directory, path, flags, mode); });
}

extern "C" int close(int fd) {
  static const Close next = Next<Close>("close");
  if (InterruptReport() != nullptr && InterruptedClose.exchange(-1) == fd && fd >= 0) {
    Report("close made again");
  }
  if (Interrupted(CloseCalls)) {
    // Gone all the same, as a close a signal interrupts is on Linux.
    next(fd);
    InterruptedClose = fd;
    errno = EINTR;
    return -1;
  }
  return next(fd);
}

extern "C" int fsync(int fd) {
  if (Interrupted(FsyncCalls)) return -1;
  using Sync = int (*)(int);
  static const Sync next = Next<Sync>("fsync");
  return next(fd);
}

extern "C" int fdatasync(int fd) {
  if (Interrupted(FdatasyncCalls)) return -1;
  using Sync = int (*)(int);
  static const Sync next = Next<Sync>("fdatasync");
  return next(fd);
}

extern "C" int ftruncate(int fd, off_t size) {
  if (Interrupted(FtruncateCalls)) return -1;
  using Truncate = int (*)(int, off_t);
  static const Truncate next = Next<Truncate>("ftruncate");
  return next(fd, size);
}

extern "C" int flock(int fd, int operation) {
  if (const int fault = LockFault("flock")) {
    errno = fault;
    return -1;
  }
  if (Interrupted(FlockCalls)) return -1;
  using Flock = int (*)(int, int);
  static const Flock next = Next<Flock>("flock");
  return next(fd, operation);
}

extern "C" int fcntl(int fd, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (IsRecordLock(command) || IsRecordLockQuery(command)) {
    if (const int fault = LockFault("fcntl")) {
      errno = fault;
      return -1;
    }
  }
  if (IsRecordLock(command) && Interrupted(LockCalls)) return -1;
  using Fcntl = int (*)(int, int, ...);
  static const Fcntl next = Next<Fcntl>("fcntl");
  const int result = next(fd, command, argument);
  // A copy of a descriptor may be given the number a closed one had, as an
  // open may.
  if ((command == F_DUPFD || command == F_DUPFD_CLOEXEC) && result >= 0) InterruptedClose = -1;
  return result;
}

extern "C" int fchown(int fd, uid_t owner, gid_t group) {
  if (const int error = OwnersFault()) {
    errno = error;
    return -1;
  }
  using Fchown = int (*)(int, uid_t, gid_t);
  static const Fchown next = Next<Fchown>("fchown");
  return next(fd, owner, group);
}

extern "C" int fchmod(int fd, mode_t mode) {
  if (const int error = OwnersFault()) {
    errno = error;
    return -1;
  }
  using Fchmod = int (*)(int, mode_t);
  static const Fchmod next = Next<Fchmod>("fchmod");
  return next(fd, mode);
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
  const char* fault = std::getenv("VESPERA_FAULT_THREADS");
  if (fault != nullptr && *fault != '\0') return EAGAIN;
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Create next = Next<Create>("pthread_create");
  return next(thread, attributes, start, argument);
}
