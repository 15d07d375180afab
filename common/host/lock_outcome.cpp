#include "common/host/lock_outcome.h"

#include <cerrno>
#include <utility>

#include "common/host/host_error.h"

bool LocksUnavailableError(int hostErrno) {
  return hostErrno == ENOLCK || hostErrno == EINVAL || hostErrno == EOPNOTSUPP;
}

LockOutcome UnavailableLock(int hostErrno, std::string directory) {
  LockOutcome outcome;
  outcome.State = LockState::Unavailable;
  outcome.Directory = std::move(directory);
  outcome.SystemText = SystemErrorText(hostErrno);
  return outcome;
}
