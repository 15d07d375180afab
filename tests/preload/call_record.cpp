// A record of the host calls that decide whether a run is safe on a shared
// host, for the end-to-end tests that check them. Put in front of the C
// library of a built program (LD_PRELOAD) with VESPERA_CALL_RECORD holding
// the path of the record file; every process that has the variable adds to
// it, one line per call, of four fields separated by tabs:
//
//   open    <flags>              <path>  an open of a path: open, creat,
//                                        fopen, opendir, and openat or
//                                        openat2 from the current directory
//   openat  <flags>              <path>  an open of a name relative to a
//                                        directory descriptor (openat, openat2)
//   flock   <operation>          <path>  the path of the locked descriptor
//   fsync                        <path>  (fdatasync likewise)
//   rename               <from>  <to>    rename, renameat and renameat2
//
// Flags and operations are decimal numbers as the program passed them
// (fopen's mode and opendir as the flags of the open they stand for;
// openat2's flags with O_NOFOLLOW added when its resolve flags follow no
// link at all). A path is absolute: a name relative to a directory
// descriptor or to the current directory is joined to that directory's
// path, and a descriptor's path is the one the host gives for it
// (/proc/self/fd). The line is written before the call is made, and every
// call then goes on to the C library unchanged.
#undef _FORTIFY_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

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
using OpenAt = int (*)(int, const char*, int, ...);

// The record, open for appending once the first line comes; kept at a
// descriptor number of its own, out of the way of the program's.
int RecordFd() {
  static const int fd = [] {
    const char* path = std::getenv("VESPERA_CALL_RECORD");
    if (path == nullptr || *path == '\0') return -1;
    static const Open open = Next<Open>("open");
    const int opened = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (opened < 0) return -1;
    const int moved = fcntl(opened, F_DUPFD_CLOEXEC, 900);
    close(opened);
    return moved;
  }();
  return fd;
}

constexpr std::size_t PathMost = 4096;

// The host's path of an open descriptor (of the current directory for
// AT_FDCWD); empty when it has none.
void DescriptorPath(int fd, char (&path)[PathMost]) {
  path[0] = '\0';
  if (fd == AT_FDCWD) {
    if (getcwd(path, sizeof path) == nullptr) path[0] = '\0';
    return;
  }
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  path[length > 0 ? length : 0] = '\0';
}

// The absolute path of `name` relative to the directory descriptor.
void AbsolutePath(int directory, const char* name, char (&path)[PathMost]) {
  if (name != nullptr && name[0] == '/') {
    std::snprintf(path, sizeof path, "%s", name);
    return;
  }
  char base[PathMost];
  DescriptorPath(directory, base);
  // A path longer than the host's longest is recorded cut short.
  const int length = std::snprintf(path, sizeof path, "%s/%s", base, name != nullptr ? name : "");
  if (length < 0) path[0] = '\0';
}

void Record(const char* kind, const char* number, const char* path, const char* to = "") {
  const int fd = RecordFd();
  if (fd < 0) return;
  char line[2 * PathMost + 64];
  const int length =
      std::snprintf(line, sizeof line, "%s\t%s\t%s\t%s\n", kind, number, path, to);
  if (length > 0) {
    (void)!write(fd, line, static_cast<size_t>(length) < sizeof line ? static_cast<size_t>(length)
                                                                        : sizeof line - 1);
  }
}

void RecordOpen(int directory, const char* name, int flags) {
  if (RecordFd() < 0) return;
  char path[PathMost];
  AbsolutePath(directory, name, path);
  char number[32];
  std::snprintf(number, sizeof number, "%d", flags);
  const bool atDirectory = directory != AT_FDCWD && name != nullptr && name[0] != '/';
  Record(atDirectory ? "openat" : "open", number, path);
}

void RecordOnDescriptor(const char* kind, int fd, const char* number) {
  if (RecordFd() < 0) return;
  char path[PathMost];
  DescriptorPath(fd, path);
  Record(kind, number, path);
}

void RecordRename(int fromDirectory, const char* from, int toDirectory, const char* to) {
  if (RecordFd() < 0) return;
  char fromPath[PathMost];
  char toPath[PathMost];
  AbsolutePath(fromDirectory, from, fromPath);
  AbsolutePath(toDirectory, to, toPath);
  Record("rename", "", fromPath, toPath);
}

// The mode that an open which creates a file passes after its flags.
mode_t CreationMode(int flags, va_list arguments) {
  const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  return creates ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

// The flags of the open that fopen makes for its mode.
int FlagsOfMode(const char* mode) {
  if (mode == nullptr) return O_RDONLY;
  const bool plus = std::strchr(mode, '+') != nullptr;
  int flags = O_RDONLY;
  switch (mode[0]) {
    case 'w':
      flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
      break;
    case 'a':
      flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      break;
    default:
      flags = plus ? O_RDWR : O_RDONLY;
  }
  if (std::strchr(mode, 'x') != nullptr) flags |= O_EXCL;
  if (std::strchr(mode, 'e') != nullptr) flags |= O_CLOEXEC;
  return flags;
}

// Every open goes on to the C library as openat, which they all are.
int OpenThrough(int directory, const char* path, int flags, mode_t mode) {
  RecordOpen(directory, path, flags);
  static const OpenAt next = Next<OpenAt>("openat");
  return next(directory, path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = CreationMode(flags, arguments);
  va_end(arguments);
  return OpenThrough(AT_FDCWD, path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = CreationMode(flags, arguments);
  va_end(arguments);
  return OpenThrough(AT_FDCWD, path, flags, mode);
}

extern "C" int __open_2(const char* path, int flags) {
  return OpenThrough(AT_FDCWD, path, flags, 0);
}

extern "C" int __open64_2(const char* path, int flags) {
  return OpenThrough(AT_FDCWD, path, flags, 0);
}

extern "C" int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = CreationMode(flags, arguments);
  va_end(arguments);
  return OpenThrough(directory, path, flags, mode);
}

extern "C" int openat64(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = CreationMode(flags, arguments);
  va_end(arguments);
  return OpenThrough(directory, path, flags, mode);
}

extern "C" int __openat_2(int directory, const char* path, int flags) {
  return OpenThrough(directory, path, flags, 0);
}

extern "C" int __openat64_2(int directory, const char* path, int flags) {
  return OpenThrough(directory, path, flags, 0);
}

extern "C" int creat(const char* path, mode_t mode) {
  return OpenThrough(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

extern "C" int creat64(const char* path, mode_t mode) {
  return OpenThrough(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

extern "C" FILE* fopen(const char* path, const char* mode) {
  RecordOpen(AT_FDCWD, path, FlagsOfMode(mode));
  using Fopen = FILE* (*)(const char*, const char*);
  static const Fopen next = Next<Fopen>("fopen");
  return next(path, mode);
}

extern "C" FILE* fopen64(const char* path, const char* mode) {
  RecordOpen(AT_FDCWD, path, FlagsOfMode(mode));
  using Fopen = FILE* (*)(const char*, const char*);
  static const Fopen next = Next<Fopen>("fopen64");
  return next(path, mode);
}

extern "C" DIR* opendir(const char* path) {
  // The open the C library makes for it: it follows a link.
  RecordOpen(AT_FDCWD, path, O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
  using Opendir = DIR* (*)(const char*);
  static const Opendir next = Next<Opendir>("opendir");
  return next(path);
}

extern "C" int flock(int fd, int operation) {
  char number[32];
  std::snprintf(number, sizeof number, "%d", operation);
  RecordOnDescriptor("flock", fd, number);
  using Flock = int (*)(int, int);
  static const Flock next = Next<Flock>("flock");
  return next(fd, operation);
}

extern "C" int fsync(int fd) {
  RecordOnDescriptor("fsync", fd, "");
  using Sync = int (*)(int);
  static const Sync next = Next<Sync>("fsync");
  return next(fd);
}

extern "C" int fdatasync(int fd) {
  RecordOnDescriptor("fdatasync", fd, "");
  using Sync = int (*)(int);
  static const Sync next = Next<Sync>("fdatasync");
  return next(fd);
}

extern "C" int rename(const char* from, const char* to) {
  RecordRename(AT_FDCWD, from, AT_FDCWD, to);
  using Rename = int (*)(const char*, const char*);
  static const Rename next = Next<Rename>("rename");
  return next(from, to);
}

extern "C" int renameat(int fromDirectory, const char* from, int toDirectory, const char* to) {
  RecordRename(fromDirectory, from, toDirectory, to);
  using RenameAt = int (*)(int, const char*, int, const char*);
  static const RenameAt next = Next<RenameAt>("renameat");
  return next(fromDirectory, from, toDirectory, to);
}

extern "C" int renameat2(int fromDirectory, const char* from, int toDirectory, const char* to,
                         unsigned int flags) {
  RecordRename(fromDirectory, from, toDirectory, to);
  using RenameAt2 = int (*)(int, const char*, int, const char*, unsigned int);
  static const RenameAt2 next = Next<RenameAt2>("renameat2");
  return next(fromDirectory, from, toDirectory, to, flags);
}

// openat2 has no function of its own in the C library: it is made through
// syscall, whose other calls go on untouched.
extern "C" long syscall(long number, ...) {
  va_list arguments;
  va_start(arguments, number);
  long words[6];
  for (long& word : words) word = va_arg(arguments, long);
  va_end(arguments);
  if (number == SYS_openat2 && words[2] != 0) {
    const auto* how = reinterpret_cast<const struct open_how*>(words[2]);
    int flags = static_cast<int>(how->flags);
    if ((how->resolve & RESOLVE_NO_SYMLINKS) != 0) flags |= O_NOFOLLOW;
    RecordOpen(static_cast<int>(words[0]), reinterpret_cast<const char*>(words[1]), flags);
  }
  using Syscall = long (*)(long, ...);
  static const Syscall next = Next<Syscall>("syscall");
  return next(number, words[0], words[1], words[2], words[3], words[4], words[5]);
}
