#include "common/host/host_error.h"

#include <cerrno>

int DosErrorOf(int hostErrno, HostIo io) {
  switch (hostErrno) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
      return 5;
    case EBADF:
      return 6;
    case ENOMEM:
      return 8;
    case EEXIST:
      return 80;
    case EROFS:
      return 150;
    case ENOSPC:
      return 101;
    default:
      return io == HostIo::Read ? 100 : 101;
  }
}

void RaiseHostError(int hostErrno, HostIo io, std::source_location where) {
  throw RunError(DosErrorOf(hostErrno, io), where);
}
