// Host calls that fail or wait on request, for the end-to-end tests of
// failures and signals. Put in front of the C library of a built program
// (LD_PRELOAD), it
//   - fails a rename onto a file of the name that VESPERA_FAULT_RENAME
//     holds with EIO, as a failing disk would;
//   - holds a rename onto a file of the name that VESPERA_HOLD_RENAME holds
//     before it is made, for good: it creates the file VESPERA_HELD names
//     (the test's sign that the program is there, its temporaries made and
//     its screen shown) and waits until a signal ends the program;
//   - fails every start of a thread with EAGAIN, as a host out of threads
//     would, when VESPERA_FAULT_THREADS is set;
// every other call goes on to the C library.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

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
    const int fd = open(held, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
  for (;;) pause();
}

bool RenameRefused(const char* target) {
  HoldIfNamed(target);
  return NamedBy("VESPERA_FAULT_RENAME", target);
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

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
  const char* fault = std::getenv("VESPERA_FAULT_THREADS");
  if (fault != nullptr && *fault != '\0') return EAGAIN;
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Create next = Next<Create>("pthread_create");
  return next(thread, attributes, start, argument);
}
