// Host calls that fail on request, for the end-to-end tests of failures.
// Put in front of the C library of a built program (LD_PRELOAD), it fails a
// rename onto a file of the name that VESPERA_FAULT_RENAME holds with EIO,
// as a failing disk would; every other call goes on to the C library.
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool RenameRefused(const char* target) {
  const char* name = std::getenv("VESPERA_FAULT_RENAME");
  if (name == nullptr || *name == '\0' || target == nullptr) return false;
  const char* slash = std::strrchr(target, '/');
  return std::strcmp(slash != nullptr ? slash + 1 : target, name) == 0;
}

template <typename Call>
Call Next(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int renameat(int oldDirectory, const char* oldPath, int newDirectory,
                        const char* newPath) {
  if (RenameRefused(newPath)) {
    errno = EIO;
    return -1;
  }
  using RenameAt = int (*)(int, const char*, int, const char*);
  static const RenameAt next = Next<RenameAt>("renameat");
  return next(oldDirectory, oldPath, newDirectory, newPath);
}

extern "C" int rename(const char* oldPath, const char* newPath) {
  if (RenameRefused(newPath)) {
    errno = EIO;
    return -1;
  }
  using Rename = int (*)(const char*, const char*);
  static const Rename next = Next<Rename>("rename");
  return next(oldPath, newPath);
}
