/*
 * Takes an exclusive flock on a directory by polling: tries that do not block, with a short sleep
 * between them, until a deadline on the steady clock. The open descriptor is the lock: one RunLock
 * owns it, a move hands it over and leaves -1 behind, and closing it lets the lock go.
 */
#include "common/host/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/host/dos_path.h"
#include "common/host/host_error.h"

namespace {
constexpr auto Pause = std::chrono::milliseconds(50);
}  // namespace

RunLock::~RunLock() { Release(); }

RunLock::RunLock(RunLock&& other) noexcept : Descriptor(std::exchange(other.Descriptor, -1)) {}

RunLock& RunLock::operator=(RunLock&& other) noexcept {
  if (this != &other) {
    Release();
    Descriptor = std::exchange(other.Descriptor, -1);
  }
  return *this;
}

void RunLock::Release() {
  if (Descriptor >= 0) close(std::exchange(Descriptor, -1));
}

bool LockRunDirectory(RunLock& lock, const std::string& dosDirectory,
                      std::chrono::milliseconds wait, SourcePlace where) {
  // A lock still held through this object must go first: flock counts per open, so the new
  // descriptor would be refused by the old one even within one process.
  lock.Release();
  const std::string hostPath = ResolveDosPath(dosDirectory).HostPath;
  const int fd = open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) RaiseHostError(errno, HostIo::Read, hostPath, where);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      lock.Descriptor = fd;
      return true;
    }
    // Saved before close, which may change errno.
    const int error = errno;
    if (error == EINTR) continue;
    // A file system without such locks (some network shares): nobody can
    // hold one there, and the run goes on unguarded, as it would have.
    if (error == ENOLCK || error == EOPNOTSUPP || error == EINVAL) {
      lock.Descriptor = fd;
      return true;
    }
    if (error != EWOULDBLOCK) {
      close(fd);
      RaiseHostError(error, HostIo::Read, hostPath, where);
    }
    // Checked after a try, so a wait of 0 still tries once. With 120 ms the tries come at about 0,
    // 50, 100 and 150 ms, so the wait may overrun by one pause.
    if (std::chrono::steady_clock::now() >= deadline) {
      close(fd);
      return false;
    }
    const struct timespec pause {0, std::chrono::nanoseconds(Pause).count()};
    nanosleep(&pause, nullptr);
  }
}
