/*
 * Recognises lock errors that mean no locks are to be had and builds the matching outcome.
 */
#include "common/host/lock_outcome.h"

#include <cerrno>

#include "common/host/host_error.h"
#include "common/host/shown_path.h"

bool LocksUnavailableError(int hostErrno) {
  return hostErrno == ENOLCK || hostErrno == EINVAL || hostErrno == EOPNOTSUPP;
}

// Takes the error number as given, without asking LocksUnavailableError.
LockOutcome UnavailableLock(int hostErrno, const std::string& directory) {
  LockOutcome outcome;
  outcome.State = LockState::Unavailable;
  outcome.Directory = AbsoluteHostPath(directory);
  outcome.SystemText = SystemErrorText(hostErrno);
  return outcome;
}
