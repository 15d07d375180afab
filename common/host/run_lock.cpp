/*
 * Opens the directory once, then tries a non-blocking flock on it in a loop with short pauses
 * until it succeeds, fails for good or the deadline passes. The descriptor moves into the RunLock
 * only on success.
 */
#include "common/host/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>

#include <cerrno>
#include <utility>

#include "common/host/dos_path.h"
#include "common/host/guarded_open.h"
#include "common/host/host_error.h"
#include "common/host/retried_calls.h"

namespace {
constexpr auto Pause = std::chrono::milliseconds(50);
}  // namespace

LockOutcome LockRunDirectory(RunLock& lock, const std::string& dosDirectory,
                             std::chrono::milliseconds wait, SourcePlace where) {
  // A lock still held through this object would conflict with the new descriptor, even within one
  // process.
  lock.Release();
  const HostOpen opened = OpenDirectory(WalkDosPath(dosDirectory), O_RDONLY);
  if (opened.Refused) RaiseRefusal(opened.HostPath, opened.Reason, where);
  const std::string& hostPath = opened.HostPath;
  Descriptor directory(opened.Fd);
  if (!directory.IsOpen()) RaiseHostError(opened.Errno, HostIo::Read, hostPath, where);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (LockDescriptor(directory.Get(), LOCK_EX | LOCK_NB) == 0) {
      lock.Directory = std::move(directory);
      return LockOutcome{};
    }
    const int error = errno;
    // A file system without such locks: nobody can hold one there.
    if (LocksUnavailableError(error)) return UnavailableLock(error, hostPath);
    if (error != EWOULDBLOCK) RaiseHostError(error, HostIo::Read, hostPath, where);
    // Checked after the attempt, so a wait of zero still tries once.
    if (std::chrono::steady_clock::now() >= deadline) return LockOutcome{LockState::Busy, {}, {}};
    // A signal may cut the pause short, which only brings the next attempt forward.
    const struct timespec pause {0, std::chrono::nanoseconds(Pause).count()};
    nanosleep(&pause, nullptr);
  }
}
