#pragma once
// Directories whose status-change time never moves, as on a network share
// that answers with the attributes it cached when it first saw them: while
// an UnmovingDirectoryStamps is held, every stat, lstat, fstat, fstatat and
// statx of the test program reports the status-change time of a directory
// as one fixed time an hour back, whatever is made, renamed or removed in
// it. Only the programs' own word then tells the directory cache that a
// listing it keeps is out of date.
//
// Include it in one source file of a test program only: it gives the
// program stat functions of its own (the host layer's calls and the test's
// alike), which go on to the C library's.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <atomic>

namespace unmoving_stamps {

inline std::atomic<bool> Held{false};
inline std::atomic<long> Fixed{0};

template <typename Call>
Call Next(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

inline int Unmoved(int result, struct stat* info) {
  if (result == 0 && Held && S_ISDIR(info->st_mode)) {
    info->st_ctim = {Fixed, 0};
  }
  return result;
}

}  // namespace unmoving_stamps

extern "C" int stat(const char* path, struct stat* info) noexcept {
  using Stat = int (*)(const char*, struct stat*);
  static const Stat next = unmoving_stamps::Next<Stat>("stat");
  return unmoving_stamps::Unmoved(next(path, info), info);
}

extern "C" int lstat(const char* path, struct stat* info) noexcept {
  using Stat = int (*)(const char*, struct stat*);
  static const Stat next = unmoving_stamps::Next<Stat>("lstat");
  return unmoving_stamps::Unmoved(next(path, info), info);
}

extern "C" int fstat(int fd, struct stat* info) noexcept {
  using Stat = int (*)(int, struct stat*);
  static const Stat next = unmoving_stamps::Next<Stat>("fstat");
  return unmoving_stamps::Unmoved(next(fd, info), info);
}

extern "C" int fstatat(int directory, const char* path, struct stat* info, int flags) noexcept {
  using Stat = int (*)(int, const char*, struct stat*, int);
  static const Stat next = unmoving_stamps::Next<Stat>("fstatat");
  return unmoving_stamps::Unmoved(next(directory, path, info, flags), info);
}

extern "C" int statx(int directory, const char* path, int flags, unsigned int mask,
                     struct statx* info) noexcept {
  using Statx = int (*)(int, const char*, int, unsigned int, struct statx*);
  static const Statx next = unmoving_stamps::Next<Statx>("statx");
  const int result = next(directory, path, flags, mask, info);
  if (result == 0 && unmoving_stamps::Held && S_ISDIR(info->stx_mode)) {
    info->stx_ctime = {unmoving_stamps::Fixed, 0, 0};
  }
  return result;
}

// Holds every directory's status-change time still while it lives.
class UnmovingDirectoryStamps {
 public:
  UnmovingDirectoryStamps() {
    unmoving_stamps::Fixed = static_cast<long>(::time(nullptr)) - 3600;
    unmoving_stamps::Held = true;
  }
  ~UnmovingDirectoryStamps() { unmoving_stamps::Held = false; }
  UnmovingDirectoryStamps(const UnmovingDirectoryStamps&) = delete;
  UnmovingDirectoryStamps& operator=(const UnmovingDirectoryStamps&) = delete;
};
