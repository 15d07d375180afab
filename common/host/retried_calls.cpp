/*
 * Wraps single host calls in one retry loop, which repeats a call while it fails with EINTR. The
 * three transfer functions add a second loop around it, which goes on after a short count until
 * the bytes are done, the file ends or an error stops it. Close alone stays outside the retry.
 */
#include "common/host/retried_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// Makes the call again for as long as a signal interrupts it.
template <typename Call>
auto Retried(Call call) {
  for (;;) {
    const auto result = call();
    // errno is looked at only after a negative result, since a call that succeeds may leave an old
    // EINTR in it.
    if (result >= 0 || errno != EINTR) return result;
  }
}

}  // namespace

Transfer ReadFully(int fd, std::span<std::uint8_t> bytes) {
  Transfer transfer;
  // An empty span makes no call at all, so even a bad descriptor gives Done 0 and Errno 0.
  while (transfer.Done < bytes.size()) {
    const ssize_t got = Retried(
        [&] { return read(fd, bytes.data() + transfer.Done, bytes.size() - transfer.Done); });
    if (got < 0) {
      transfer.Errno = errno;
      break;
    }
    if (got == 0) break;
    transfer.Done += static_cast<std::size_t>(got);
  }
  return transfer;
}

Transfer WriteFully(int fd, std::span<const std::uint8_t> bytes) {
  Transfer transfer;
  while (transfer.Done < bytes.size()) {
    const ssize_t put = Retried(
        [&] { return write(fd, bytes.data() + transfer.Done, bytes.size() - transfer.Done); });
    if (put <= 0) {
      // A write that returns 0 sets no errno, so the value there would be stale; without this stop
      // the loop could also turn forever.
      transfer.Errno = put < 0 ? errno : ENOSPC;
      break;
    }
    transfer.Done += static_cast<std::size_t>(put);
  }
  return transfer;
}

Transfer WriteFullyAt(int fd, std::span<const std::uint8_t> bytes, std::int64_t offset) {
  Transfer transfer;
  while (transfer.Done < bytes.size()) {
    const ssize_t put = Retried([&] {
      // Both the pointer and the offset move on by Done: of 102 bytes for offset 1000, a first
      // write of 40 leaves 62 for offset 1040.
      return pwrite(fd, bytes.data() + transfer.Done, bytes.size() - transfer.Done,
                    static_cast<off_t>(offset) + static_cast<off_t>(transfer.Done));
    });
    if (put <= 0) {
      transfer.Errno = put < 0 ? errno : ENOSPC;
      break;
    }
    transfer.Done += static_cast<std::size_t>(put);
  }
  return transfer;
}

long WriteOnce(int fd, std::span<const std::uint8_t> bytes) {
  return Retried([&] { return write(fd, bytes.data(), bytes.size()); });
}

int OpenPath(const char* path, int flags, unsigned mode) {
  return Retried([&] { return open(path, flags, static_cast<mode_t>(mode)); });
}

int OpenPathAt(int directoryFd, const char* name, int flags, unsigned mode) {
  return Retried([&] { return openat(directoryFd, name, flags, static_cast<mode_t>(mode)); });
}

int CloseDescriptor(int fd) {
  // Never made again: the descriptor is gone whatever close answers.
  if (close(fd) == 0 || errno == EINTR) return 0;
  return -1;
}

int SyncDescriptor(int fd) {
  return Retried([&] { return fsync(fd); });
}

int TruncateDescriptor(int fd, std::int64_t size) {
  return Retried([&] { return ftruncate(fd, static_cast<off_t>(size)); });
}

int RenameAt(int fromDirectoryFd, const char* from, int toDirectoryFd, const char* to) {
  return Retried([&] { return renameat(fromDirectoryFd, from, toDirectoryFd, to); });
}

int LockDescriptor(int fd, int operation) {
  // Without LOCK_NB this waits for the lock, and a signal does not break off the wait.
  return Retried([&] { return flock(fd, operation); });
}

// Such a lock belongs to the process, not to the descriptor: closing any other descriptor of the
// same file in this process drops it too.
int TryWriteLockWholeFile(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far the file grows
  return Retried([&] { return fcntl(fd, F_SETLK, &lock); });
}

int ProbeWriteLockWholeFile(int fd, bool& busy) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  const int answer = Retried([&] { return fcntl(fd, F_GETLK, &lock); });
  // F_GETLK overwrites the struct: l_type becomes F_UNLCK when nothing is in the way, else it
  // describes the lock that is. A failed call leaves busy false, so the answer must be checked
  // first. Locks of this same process are not reported.
  busy = answer == 0 && lock.l_type != F_UNLCK;
  return answer;
}

int SetTerminalMode(int fd, int when, const struct termios& mode) {
  return Retried([&] { return tcsetattr(fd, when, &mode); });
}
