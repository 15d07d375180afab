#pragma once
// The run lock of a directory held by the test itself, as another run of
// the generator would hold it (common/host/run_lock.h: flock on the
// directory, opened read-only).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

struct HeldLock {
  explicit HeldLock(const std::filesystem::path& dir) {
    Fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Held = Fd >= 0 && flock(Fd, LOCK_EX | LOCK_NB) == 0;
  }
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  void Release() {
    if (Fd >= 0) close(Fd);
    Fd = -1;
  }

  int Fd = -1;
  bool Held = false;
};
