/*
 * Maps an errno value to a DOS error number and throws it as a RunError. Both raising overloads go
 * through DosErrorOf, so the same errno and direction give the same number whether or not a file
 * is named.
 */
#include "common/host/host_error.h"

#include <cerrno>
#include <cstring>

int DosErrorOf(int hostErrno, HostIo io) {
  switch (hostErrno) {
    case ENOENT:
      return DosError::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return DosError::PathNotFound;
    case EMFILE:
    case ENFILE:
      return DosError::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
      return DosError::AccessDenied;
    case EBADF:
      return DosError::InvalidFileHandle;
    case ENOMEM:
      return DosError::NotEnoughMemory;
    case EEXIST:
      return DosError::FileExists;
    case EROFS:
      return DosError::WriteProtected;
    case ENOSPC:
      return DosError::DiskWriteError;
    default:
      // The direction matters only here: EIO gives 100 when reading and 101 when writing, while
      // ENOSPC gives 101 either way.
      return io == HostIo::Read ? DosError::ReadPastEnd : DosError::DiskWriteError;
  }
}

void RaiseHostError(int hostErrno, HostIo io, SourcePlace where) {
  throw RunError(DosErrorOf(hostErrno, io), where);
}

void RaiseHostError(int hostErrno, HostIo io, const std::string& hostPath,
                    SourcePlace where) {
  throw RunError(DosErrorOf(hostErrno, io), hostPath, SystemErrorText(hostErrno), where);
}

std::string SystemErrorText(int hostErrno) { return std::strerror(hostErrno); }
