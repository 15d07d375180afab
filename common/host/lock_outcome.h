#pragma once
// What an attempt at one of the writers' locks found: the run lock
// (common/host/run_lock.h) or the import's record lock on a mailer file
// (LockWholeFile, common/host/file_handle.h). Some file systems take no
// locks at all (network mounts without a lock service, some user-space
// file systems): flock and fcntl then answer ENOLCK, EINVAL or EOPNOTSUPP,
// and both kinds of lock are treated alike. Nobody can hold a lock there,
// so the writer goes on without one (a sysop on such a mount has no better
// choice) and is told which directory it is.

#include <cstdint>
#include <string>

enum class LockState : std::uint8_t {
  Taken,        // held now (for a probe: it could be taken now)
  Busy,         // another holds it still at the end of the wait
  Unavailable,  // the file system takes no such locks: nothing is held
};

struct LockOutcome {
  LockState State = LockState::Taken;
  // Unavailable: the host directory whose file system said so (absolute,
  // as messages show it), and the host's words for it ("No locks
  // available").
  std::string Directory;
  std::string SystemText;
};

// Whether a lock call's error number says that the file system takes no
// locks of the kind: ENOLCK, EINVAL or EOPNOTSUPP.
bool LocksUnavailableError(int hostErrno);

// The outcome Unavailable for that error in directory.
LockOutcome UnavailableLock(int hostErrno, const std::string& directory);
